// Self-registration: one table of keys and values under HKEY_CLASSES_ROOT,
// then the type library.
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>

#include <string>

#include "common/win_handle.h"
#include "control_spec.h"
#include "dll_module.h"

namespace trelvo::readers {
namespace {

// OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
// OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST
constexpr DWORD kMiscStatus = 0x20191;

// One registry value to write; Expand replaces the placeholders in key and value before use.
struct RegistryEntry {
    const wchar_t* key;    // {clsid} and {progid} stand for this control's
    const wchar_t* name;   // nullptr: the key's default value
    const wchar_t* value;  // {path}, {progid}, {libid}, {misc} stand for theirs
};

// RegisterControl writes these in order, each key listed before its subkeys.
constexpr RegistryEntry kEntries[] = {
    {L"CLSID\\{clsid}", nullptr, L"{progid}"},
    {L"CLSID\\{clsid}\\InprocServer32", nullptr, L"{path}"},
    {L"CLSID\\{clsid}\\InprocServer32", L"ThreadingModel", L"Apartment"},
    {L"CLSID\\{clsid}\\ProgID", nullptr, L"{progid}"},
    {L"CLSID\\{clsid}\\VERSION", nullptr, L"1.0"},
    {L"CLSID\\{clsid}\\TypeLib", nullptr, L"{libid}"},
    {L"CLSID\\{clsid}\\Control", nullptr, L""},
    {L"CLSID\\{clsid}\\MiscStatus", nullptr, L"0"},
    {L"CLSID\\{clsid}\\MiscStatus\\1", nullptr, L"{misc}"},
    {L"CLSID\\{clsid}\\ToolboxBitmap32", nullptr, L"{path}, 1"},
    {L"{progid}", nullptr, L"{progid}"},
    {L"{progid}\\CLSID", nullptr, L"{clsid}"},
};

// The trees that unregistering removes.
constexpr const wchar_t* kOwnedKeys[] = {L"CLSID\\{clsid}", L"{progid}"};

// The braced text form of the GUID; 40 characters hold its 38 characters plus the terminator.
std::wstring GuidText(REFGUID guid) {
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// Widens byte by byte, which keeps ASCII text as it is.
std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text; ++text) wide += wchar_t(*text);
    return wide;
}

// Replaces each occurrence of each placeholder with its value, so "{path}, 1" becomes the module
// path followed by ", 1". The search resumes after the inserted text, so a value containing its
// own mark cannot make the loop repeat forever.
std::wstring Expand(const wchar_t* pattern) {
    const ControlSpec& spec = ThisControl();
    const std::pair<const wchar_t*, std::wstring> fields[] = {
        {L"{clsid}", GuidText(spec.clsid)},
        {L"{libid}", GuidText(spec.libid)},
        {L"{progid}", Widen(spec.progId)},
        {L"{path}", ModulePath()},
        {L"{misc}", std::to_wstring(kMiscStatus)},
    };
    std::wstring text = pattern;
    for (const auto& [mark, value] : fields)
        for (size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + value.size()))
            text.replace(at, wcslen(mark), value);
    return text;
}

// Creates the key if needed and sets one string value; the stored size counts the terminating NUL.
HRESULT WriteEntry(const RegistryEntry& entry) {
    UniqueKey key;
    LONG result = RegCreateKeyExW(HKEY_CLASSES_ROOT, Expand(entry.key).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr);
    if (result != ERROR_SUCCESS) return HRESULT_FROM_WIN32(result);
    const std::wstring value = Expand(entry.value);
    result = RegSetValueExW(key.get(), entry.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            DWORD((value.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(result);
}

// Tries to delete both owned trees even when the first deletion fails, counts a key that is
// already gone as success, and reports the last failure.
HRESULT DeleteOwnedKeys() {
    HRESULT outcome = S_OK;
    for (const wchar_t* pattern : kOwnedKeys) {
        LONG result = RegDeleteTreeW(HKEY_CLASSES_ROOT, Expand(pattern).c_str());
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) outcome = HRESULT_FROM_WIN32(result);
    }
    return outcome;
}

}  // namespace

// A failed entry rolls back by deleting the owned keys and returns SELFREG_E_CLASS; the type
// library is registered only after every key has been written.
HRESULT RegisterControl() {
    for (const RegistryEntry& entry : kEntries)
        if (HRESULT hr = WriteEntry(entry); FAILED(hr)) {
            DeleteOwnedKeys();
            return SELFREG_E_CLASS;
        }
    ITypeLib* library = nullptr;
    const std::wstring path = ModulePath();
    // REGKIND_NONE loads the library from the module without registering it, so RegisterTypeLib
    // below does the only registration.
    HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
    if (SUCCEEDED(hr)) {
        // RegisterTypeLib takes a non-const path, so it is given a writable copy.
        std::wstring pathCopy = path;
        hr = RegisterTypeLib(library, pathCopy.data(), nullptr);
        library->Release();
    }
    if (FAILED(hr)) {
        DeleteOwnedKeys();
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

// Removes the keys first; a failure there stops before the type library is touched.
HRESULT UnregisterControl() {
    const HRESULT keys = DeleteOwnedKeys();
    if (FAILED(keys)) return SELFREG_E_CLASS;
    // Unregistering what is not registered succeeds.
    UniqueKey registered;
    // Looks for the version 1.0 key of the library first, so a library that was never registered
    // is reported as success.
    const std::wstring typeLibKey = L"TypeLib\\" + GuidText(ThisControl().libid) + L"\\1.0";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, typeLibKey.c_str(), 0, KEY_READ, registered.put()) != ERROR_SUCCESS)
        return S_OK;
    registered.reset();
    // The system kind comes from the pointer size of this build.
    const SYSKIND kind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
    const HRESULT typeLib = UnRegisterTypeLib(ThisControl().libid, 1, 0, LOCALE_NEUTRAL, kind);
    return FAILED(typeLib) ? SELFREG_E_TYPELIB : S_OK;
}

}  // namespace trelvo::readers
