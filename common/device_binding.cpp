/*
 * Loads Trelvo.dll and resolves its five exports into one DeviceEntryPoints, giving nothing unless
 * every export resolves.
 */
#include "common/device_binding.h"

#include <windows.h>

namespace trelvo {

std::optional<DeviceEntryPoints> BindDeviceLibrary() {
    HMODULE library = LoadLibraryA("Trelvo.dll");
    if (!library) return std::nullopt;
    DeviceEntryPoints e{};
    e.Initalize = reinterpret_cast<decltype(e.Initalize)>(GetProcAddress(library, "Initalize"));
    e.WriteReport = reinterpret_cast<decltype(e.WriteReport)>(GetProcAddress(library, "WriteReport"));
    e.DisplayBars = reinterpret_cast<decltype(e.DisplayBars)>(GetProcAddress(library, "DisplayBars"));
    e.DisplayGear = reinterpret_cast<decltype(e.DisplayGear)>(GetProcAddress(library, "DisplayGear"));
    e.RenewRPMs = reinterpret_cast<decltype(e.RenewRPMs)>(GetProcAddress(library, "RenewRPMs"));
    // A partly bound set is never returned, so a caller holding a value can call any of the five
    // pointers without testing each.
    if (!e.Initalize || !e.WriteReport || !e.DisplayBars || !e.DisplayGear || !e.RenewRPMs) return std::nullopt;
    return e;
}

}  // namespace trelvo
