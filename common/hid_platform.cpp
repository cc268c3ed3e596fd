// The real display: SetupAPI enumeration and the HID class driver.
#include <windows.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <cstddef>
#include <memory>
#include <new>

#include "common/hid_table.h"

namespace trelvo {
namespace {

// The size fields below must hold the sizes SetupAPI expects for the
// architecture; headers packed otherwise would make every search fail.
constexpr bool k32Bit = sizeof(void*) == 4;
// On 32-bit, a 4-byte cbSize, 16-byte GUID, 4-byte Flags and 4-byte pointer-sized Reserved give
// 28; on 64-bit the 8-byte Reserved is aligned to 8, giving 32.
static_assert(sizeof(SP_DEVICE_INTERFACE_DATA) == (k32Bit ? 28 : 32));
// The detail header is cbSize plus the first DevicePath character: 5 bytes on 32-bit, 8 on 64-bit;
// the cbSize written before the second detail call depends on it.
static_assert(sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A) == (k32Bit ? 5 : 8));
// A ULONG Size and three USHORT ids make 10 bytes, padded to 12 by the 4-byte alignment.
static_assert(sizeof(HIDD_ATTRIBUTES) == 12);

// INVALID_HANDLE_VALUE becomes nullptr, so callers test only for nullptr, as GetInterfacePath
// does.
void* OpenInterfaceSet() {
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsA(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    return set == INVALID_HANDLE_VALUE ? nullptr : set;
}

void CloseInterfaceSet(void* set) {
    if (set) SetupDiDestroyDeviceInfoList(static_cast<HDEVINFO>(set));
}

// The first detail call, with no buffer, only reports the required size; the second fills a heap
// buffer of exactly that size.
HidMember GetInterfacePath(void* set, DWORD index, std::string* path) {
    if (!set) return HidMember::End;
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof data;
    if (!SetupDiEnumDeviceInterfaces(static_cast<HDEVINFO>(set), nullptr, &hidGuid, index, &data))
        return HidMember::End;

    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailA(static_cast<HDEVINFO>(set), &data, nullptr, 0, &required, nullptr);
    // A size below the fixed header means the first call failed for some reason other than the
    // missing buffer; the member is skipped and the enumeration goes on.
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) return HidMember::Unavailable;
    std::unique_ptr<std::byte[]> buffer(new (std::nothrow) std::byte[required]);
    if (!buffer) return HidMember::Unavailable;
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.get());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    if (!SetupDiGetDeviceInterfaceDetailA(static_cast<HDEVINFO>(set), &data, detail, required, nullptr, nullptr))
        return HidMember::Unavailable;
    // strnlen stops at the end of the buffer as well as at a NUL, so the copied path never reaches
    // past the bytes after DevicePath.
    path->assign(detail->DevicePath, strnlen(detail->DevicePath, required - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath)));
    return HidMember::Present;
}

HANDLE Open(const char* path, DWORD access, DWORD flags) {
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
}

BOOL GetAttributes(HANDLE device, HidAttributes* attributes) {
    HIDD_ATTRIBUTES raw{};
    raw.Size = sizeof raw;
    if (!HidD_GetAttributes(device, &raw)) return FALSE;
    *attributes = {raw.VendorID, raw.ProductID, raw.VersionNumber};
    return TRUE;
}

// The written count is discarded; success is WriteFile's return alone.
BOOL Write(HANDLE device, const void* report, DWORD size) {
    DWORD written = 0;
    return WriteFile(device, report, size, &written, nullptr);
}

BOOL Close(HANDLE device) { return CloseHandle(device); }

// Each passes the caller's byte count straight to the HID string query.
BOOL Manufacturer(HANDLE d, void* b, ULONG n) { return HidD_GetManufacturerString(d, b, n); }
BOOL Product(HANDLE d, void* b, ULONG n) { return HidD_GetProductString(d, b, n); }
BOOL Serial(HANDLE d, void* b, ULONG n) { return HidD_GetSerialNumberString(d, b, n); }

// Aggregate initialization assigns by position, so these must follow the order of HidTable's
// fields.
constexpr HidTable kPlatformHid = {OpenInterfaceSet, CloseInterfaceSet, GetInterfacePath, Open,
                                   GetAttributes,    Write,             Close,            Manufacturer,
                                   Product,          Serial};

}  // namespace

const HidTable& ActiveHidTable() { return kPlatformHid; }

}  // namespace trelvo
