/*
 * Moves the shell's three persistent properties between the shell and a store, and gives the
 * in-memory store a byte form for streams. ReadLoggerProperties converts each stored value to its
 * type and passes it to the shell's setter, or passes the default when the store has no value;
 * WriteLoggerProperties writes only values that differ from their defaults. BagPropertyStore maps
 * the host bag's "no such value" answers onto S_FALSE. MemoryPropertyStore keeps name-value pairs,
 * which Save, Load and MaxSize turn into or out of a stream: a mark, a count, and for each entry a
 * length-prefixed name, a 16-bit type and the value.
 */
#include "readers/control/property_store.h"

#include <cstdint>

namespace trelvo::readers {
namespace {

constexpr uint32_t kStreamMark = 0x3150564C;  // "LVP1"
// The longest text Load accepts, in characters; a larger length prefix fails the load before
// anything is allocated.
constexpr uint32_t kLongestText = 4096;

// S_FALSE passes through untouched so the caller can use a default. On S_OK the value is converted
// in place, so the string "100" becomes the short 100, and a value that cannot convert is returned
// as a failure.
HRESULT ReadConverted(PropertyStore& store, const wchar_t* name, VARTYPE type, Variant& value) {
    HRESULT hr = store.Read(name, value);
    if (hr != S_OK) return hr;
    return VariantChangeType(value.get(), value.get(), 0, type);
}

// A short write becomes STG_E_WRITEFAULT, so callers only need to check FAILED.
HRESULT WriteRaw(IStream* stream, const void* data, ULONG size) {
    ULONG written = 0;
    HRESULT hr = stream->Write(data, size, &written);
    if (FAILED(hr)) return hr;
    return written == size ? S_OK : STG_E_WRITEFAULT;
}

// A short read, such as one at the end of the stream, gives E_FAIL.
HRESULT ReadRaw(IStream* stream, void* data, ULONG size) {
    ULONG read = 0;
    HRESULT hr = stream->Read(data, size, &read);
    if (FAILED(hr)) return hr;
    return read == size ? S_OK : E_FAIL;
}

// Text is a 32-bit character count followed by that many UTF-16 units with no terminator, so "Run"
// takes 4 + 6 = 10 bytes.
HRESULT WriteText(IStream* stream, const wchar_t* text, uint32_t chars) {
    HRESULT hr = WriteRaw(stream, &chars, sizeof chars);
    if (FAILED(hr)) return hr;
    return WriteRaw(stream, text, chars * sizeof(wchar_t));
}

HRESULT ReadText(IStream* stream, std::wstring& text) {
    uint32_t chars = 0;
    HRESULT hr = ReadRaw(stream, &chars, sizeof chars);
    if (FAILED(hr)) return hr;
    if (chars > kLongestText) return E_FAIL;
    text.assign(chars, L'\0');
    return ReadRaw(stream, text.data(), chars * sizeof(wchar_t));
}

}  // namespace

HRESULT ReadLoggerProperties(LoggerShell& shell, PropertyStore& store, bool hasGameVer) {
    Variant value;
    HRESULT hr = ReadConverted(store, kScanTimeName, VT_I2, value);
    if (FAILED(hr)) return hr;
    // Here hr is S_OK or S_FALSE; S_FALSE means the value is missing, so kDefaultScanTime (50)
    // goes through the setter instead.
    shell.PutScanTime(hr == S_OK ? V_I2(value.get()) : kDefaultScanTime);

    hr = ReadConverted(store, kRunName, VT_BOOL, value);
    if (FAILED(hr)) return hr;
    shell.PutRun(hr == S_OK ? V_BOOL(value.get()) != VARIANT_FALSE : kDefaultRun);

    // Without GameVer, reading stops after two properties and gameVer_ keeps the value it had.
    if (!hasGameVer) return S_OK;
    hr = ReadConverted(store, kGameVerName, VT_BSTR, value);
    if (FAILED(hr)) return hr;
    const BSTR text = V_BSTR(value.get());
    // A null BSTR is read as an empty string, and SysStringLen of null is 0, so a null value gives
    // an empty GameVer and not the default.
    shell.PutGameVer(hr == S_OK ? std::wstring(text ? text : L"", SysStringLen(text)) : kDefaultGameVer);
    return S_OK;
}

HRESULT WriteLoggerProperties(const LoggerShell& shell, PropertyStore& store, bool hasGameVer) {
    // Values equal to their defaults are left out; a load that finds them missing applies the same
    // defaults, so a save and reload gives back the same values.
    if (shell.ScanTime() != kDefaultScanTime) {
        Variant value;
        V_VT(value.get()) = VT_I2;
        V_I2(value.get()) = shell.ScanTime();
        if (HRESULT hr = store.Write(kScanTimeName, value); FAILED(hr)) return hr;
    }
    if (shell.Run() != kDefaultRun) {
        Variant value;
        V_VT(value.get()) = VT_BOOL;
        V_BOOL(value.get()) = shell.Run() ? VARIANT_TRUE : VARIANT_FALSE;
        if (HRESULT hr = store.Write(kRunName, value); FAILED(hr)) return hr;
    }
    if (hasGameVer && shell.GameVer() != kDefaultGameVer) {
        Variant value;
        V_VT(value.get()) = VT_BSTR;
        // The BSTR belongs to value, and the Variant destructor frees it after the write.
        V_BSTR(value.get()) = SysAllocStringLen(shell.GameVer().data(), UINT(shell.GameVer().size()));
        if (HRESULT hr = store.Write(kGameVerName, value); FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT BagPropertyStore::Read(const wchar_t* name, Variant& value) {
    HRESULT hr = bag_->Read(name, value.put(), log_);
    // The bag answers E_INVALIDARG or S_FALSE when it has no stored value. Other failures pass on
    // unchanged, and any other success becomes S_OK.
    if (hr == E_INVALIDARG || hr == S_FALSE) return S_FALSE;  // the bag holds no such value
    return FAILED(hr) ? hr : S_OK;
}

HRESULT BagPropertyStore::Write(const wchar_t* name, const Variant& value) {
    return bag_->Write(name, const_cast<VARIANT*>(value.get()));
}

// Linear search on the exact, case-sensitive name; a match is copied out through Variant's
// assignment.
HRESULT MemoryPropertyStore::Read(const wchar_t* name, Variant& value) {
    for (const auto& [key, stored] : values_)
        if (key == name) {
            value = stored;
            return S_OK;
        }
    return S_FALSE;
}

HRESULT MemoryPropertyStore::Write(const wchar_t* name, const Variant& value) {
    // Only the three types that Save and Load can encode are accepted, so Save never meets a type
    // it cannot write.
    switch (V_VT(value.get())) {
    case VT_I2:
    case VT_BOOL:
    case VT_BSTR:
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    // An existing name is overwritten in place, which keeps names unique and makes the count Save
    // writes match the entries.
    for (auto& [key, stored] : values_)
        if (key == name) {
            stored = value;
            return S_OK;
        }
    values_.emplace_back(name, value);
    return S_OK;
}

HRESULT MemoryPropertyStore::Save(IStream* stream) const {
    const uint32_t head[2] = {kStreamMark, uint32_t(values_.size())};
    HRESULT hr = WriteRaw(stream, head, sizeof head);
    // Checking FAILED at the top of each pass also catches a failed header write before any entry
    // goes out.
    for (const auto& [key, value] : values_) {
        if (FAILED(hr)) return hr;
        hr = WriteText(stream, key.data(), uint32_t(key.size()));
        if (FAILED(hr)) return hr;
        const VARIANT* v = value.get();
        const uint16_t type = V_VT(v);
        hr = WriteRaw(stream, &type, sizeof type);
        if (FAILED(hr)) return hr;
        if (type == VT_BSTR)
            hr = WriteText(stream, V_BSTR(v) ? V_BSTR(v) : L"", SysStringLen(V_BSTR(v)));
        else
            hr = WriteRaw(stream, type == VT_I2 ? static_cast<const void*>(&V_I2(v)) : &V_BOOL(v), sizeof(int16_t));
    }
    return hr;
}

HRESULT MemoryPropertyStore::Load(IStream* stream) {
    // Cleared first, so a load that fails partway leaves only the entries read before the failure.
    values_.clear();
    uint32_t head[2] = {};
    HRESULT hr = ReadRaw(stream, head, sizeof head);
    if (FAILED(hr)) return hr;
    // A stream claiming more than 16 entries is rejected.
    if (head[0] != kStreamMark || head[1] > 16) return E_FAIL;
    for (uint32_t i = 0; i < head[1]; ++i) {
        std::wstring name;
        if (HRESULT h = ReadText(stream, name); FAILED(h)) return h;
        uint16_t type = 0;
        if (HRESULT h = ReadRaw(stream, &type, sizeof type); FAILED(h)) return h;
        Variant value;
        VARIANT* v = value.get();
        if (type == VT_BSTR) {
            std::wstring text;
            if (HRESULT h = ReadText(stream, text); FAILED(h)) return h;
            V_VT(v) = VT_BSTR;
            V_BSTR(v) = SysAllocStringLen(text.data(), UINT(text.size()));
        } else if (type == VT_I2 || type == VT_BOOL) {
            int16_t number = 0;
            if (HRESULT h = ReadRaw(stream, &number, sizeof number); FAILED(h)) return h;
            V_VT(v) = type;
            // VT_BOOL shares storage with VT_I2, so storing the number through V_I2 sets the value
            // for either type.
            V_I2(v) = number;
        } else {
            return E_FAIL;
        }
        values_.emplace_back(std::move(name), value);
    }
    return S_OK;
}

// Adds up the bytes Save writes: 8 for the head, then for each entry 4 plus the name's bytes plus
// 2, and then 4 plus the string's bytes for text or 2 for a number. ScanTime stored as a short
// takes 4 + 16 + 2 + 2 = 24 bytes.
ULONG MemoryPropertyStore::MaxSize() const {
    ULONG size = 2 * sizeof(uint32_t);
    for (const auto& [key, value] : values_) {
        size += sizeof(uint32_t) + ULONG(key.size() * sizeof(wchar_t)) + sizeof(uint16_t);
        size += V_VT(value.get()) == VT_BSTR ? sizeof(uint32_t) + SysStringByteLen(V_BSTR(value.get())) : sizeof(int16_t);
    }
    return size;
}

}  // namespace trelvo::readers
