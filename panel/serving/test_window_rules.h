#pragma once
// What the device test window shows and sends, without the window.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trelvo::panel {

inline constexpr int kBarsSliderMin = 0;
inline constexpr int kBarsSliderMax = 11;
inline constexpr int kGearSliderMin = -4;
inline constexpr int kGearSliderMax = 9;
inline constexpr size_t kDeviceStringBytes = 100;

// " major.minor", the minor in upper-case hexadecimal, from the version number taken as signed.
std::string VersionText(uint16_t versionNumber);

// The low byte of each 16-bit character up to the first zero byte.
std::string DeviceStringText(const uint8_t* buffer, size_t size);

struct GearSliderEntry {
    int code;           // GearCode sent
    std::string label;  // what Label13 shows
};
GearSliderEntry GearSliderValue(int value);

// What Label12 shows for the LED slider.
std::string BarsLabel(int value);

}  // namespace trelvo::panel
