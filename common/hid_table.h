#pragma once
// The platform's HID calls, reached through one table so that the same code
// drives the real display (SetupAPI/HID) or the virtual one (a capture file).
// Which table a binary gets is decided by what it links: hid_platform.cpp or
// hid_virtual.cpp, each defining ActiveHidTable().
#include <windows.h>

#include <string>

namespace trelvo {

struct HidAttributes {
    USHORT vendorId = 0;
    USHORT productId = 0;
    USHORT versionNumber = 0;
};

enum class HidMember {
    Present,      // path filled in
    End,          // no member at this index: the enumeration is over
    Unavailable,  // member exists but its path could not be had: skip it
};

struct HidTable {
    // Device-information set of the present HID interfaces (nullptr: none).
    void* (*OpenInterfaceSet)();
    void (*CloseInterfaceSet)(void* set);
    HidMember (*GetInterfacePath)(void* set, DWORD index, std::string* path);
    // CreateFileA on a device path, sharing reading and writing, OPEN_EXISTING.
    HANDLE (*Open)(const char* path, DWORD access, DWORD flags);
    BOOL (*GetAttributes)(HANDLE device, HidAttributes* attributes);
    BOOL (*Write)(HANDLE device, const void* report, DWORD size);
    BOOL (*Close)(HANDLE device);
    // Device strings: 16-bit characters into buffer, at most size bytes.
    BOOL (*GetManufacturerString)(HANDLE device, void* buffer, ULONG size);
    BOOL (*GetProductString)(HANDLE device, void* buffer, ULONG size);
    BOOL (*GetSerialNumberString)(HANDLE device, void* buffer, ULONG size);
};

const HidTable& ActiveHidTable();

}  // namespace trelvo
