// The virtual display: one HID interface with the display's ids, present
// while TRELVO_VIRTUAL_DISPLAY names a file; every output report written to
// it is appended to that file unchanged, so report n is bytes 33n..33n+32.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <cstring>

#include "common/hid_table.h"

namespace trelvo {
namespace {

// The capture file is looked up from this variable on every enumeration and open, so setting or
// clearing it takes effect without a restart.
constexpr char kVariable[] = "TRELVO_VIRTUAL_DISPLAY";
// The one path GetInterfacePath hands out and the only one Open accepts.
constexpr char kDevicePath[] = "\\\\?\\hid#trelvo-virtual-display";
// Only its address is used, as a non-null set token; CloseInterfaceSet has nothing to free.
int gSetToken;

std::string CaptureFile() {
    char buffer[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(kVariable, buffer, sizeof buffer);
    // n is 0 when the variable is unset and at least the buffer size when the value does not fit;
    // both give "", which reads as no device.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

void* OpenInterfaceSet() { return &gSetToken; }
void CloseInterfaceSet(void*) {}

HidMember GetInterfacePath(void* set, DWORD index, std::string* path) {
    // Index 0 is the only member; any later index, or an unset variable, ends the enumeration.
    if (!set || index > 0 || CaptureFile().empty()) return HidMember::End;
    *path = kDevicePath;
    return HidMember::Present;
}

HANDLE Open(const char* path, DWORD access, DWORD flags) {
    std::string file = CaptureFile();
    if (std::strcmp(path, kDevicePath) != 0 || file.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Appending keeps the reports of several processes whole and in order of writing.
    DWORD fileAccess = (access & GENERIC_WRITE) ? FILE_APPEND_DATA : (access ? GENERIC_READ : 0);
    // OPEN_ALWAYS creates the capture file on first open; the probe open with access 0 gets no
    // rights, while the display's GENERIC_WRITE open gets FILE_APPEND_DATA.
    return CreateFileA(file.c_str(), fileAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Only the handle is checked, so a probe handle without rights is enough for FindDevice to match
// this interface on the display's ids.
BOOL GetAttributes(HANDLE device, HidAttributes* attributes) {
    if (device == INVALID_HANDLE_VALUE || device == nullptr) return FALSE;
    *attributes = {USHORT(DisplayVendorId), USHORT(DisplayProductId), 0x0102};
    return TRUE;
}

BOOL Write(HANDLE device, const void* report, DWORD size) {
    DWORD written = 0;
    return WriteFile(device, report, size, &written, nullptr);
}

BOOL Close(HANDLE device) { return CloseHandle(device); }

// Copies text with its terminating NUL and writes nothing when size bytes cannot hold it; example:
// "VD-0001" is 8 characters with the NUL, 16 bytes with 2-byte wchar_t.
BOOL CopyString(const wchar_t* text, void* buffer, ULONG size) {
    size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
    if (bytes > size) return FALSE;
    std::memcpy(buffer, text, bytes);
    return TRUE;
}
BOOL Manufacturer(HANDLE, void* b, ULONG n) { return CopyString(L"Morvane", b, n); }
BOOL Product(HANDLE, void* b, ULONG n) { return CopyString(L"Trelvo virtual display", b, n); }
BOOL Serial(HANDLE, void* b, ULONG n) { return CopyString(L"VD-0001", b, n); }

constexpr HidTable kVirtualHid = {OpenInterfaceSet, CloseInterfaceSet, GetInterfacePath, Open,
                                  GetAttributes,    Write,             Close,            Manufacturer,
                                  Product,          Serial};

}  // namespace

const HidTable& ActiveHidTable() { return kVirtualHid; }

}  // namespace trelvo
