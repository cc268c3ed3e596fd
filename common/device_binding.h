#pragma once
// How the bridges and the in-game plug-in reach the display: "Trelvo.dll" by
// its bare file name, five entry points looked up by name in a fixed order,
// the caller-pops forms only. The library is never unloaded.
#include <optional>

namespace trelvo {

struct DeviceEntryPoints {
    int(__cdecl* Initalize)();
    int(__cdecl* WriteReport)(int rpm, int maxRpm, int gearCode);
    int(__cdecl* DisplayBars)(int ledCount);
    int(__cdecl* DisplayGear)(int gearCode);
    int(__cdecl* RenewRPMs)(const char* section);
};

// Nothing when the library or any entry point is missing.
std::optional<DeviceEntryPoints> BindDeviceLibrary();

}  // namespace trelvo
