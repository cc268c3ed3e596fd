/*
 * Window-free helpers for the test form: version text, device-string text, the gear slider's codes
 * and labels, and the bars label.
 */
#include "panel/serving/test_window_rules.h"

#include <cstdio>

namespace trelvo::panel {

std::string VersionText(uint16_t versionNumber) {
    const int version = int16_t(versionNumber);
    // Division rounds down, so 0xFF01 (-255) gives major -1 and minor 1, shown as " -1.1". 0x0105
    // gives " 1.5".
    const int major = version >= 0 ? version / 256 : -((-version + 255) / 256);  // rounded down
    const int minor = version - 256 * major;
    char text[32];
    std::snprintf(text, sizeof text, " %d.%X", major, unsigned(minor));
    return text;
}

std::string DeviceStringText(const uint8_t* buffer, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && buffer[i] != 0; i += 2) text.push_back(char(buffer[i]));
    return text;
}

GearSliderEntry GearSliderValue(int value) {
    switch (value) {
    case -4: return {32, "Off"};
    case -3: return {114, "r"};
    case -2: return {110, "n"};
    case -1: return {45, "-"};
    case 0: return {48, "0"};
    default: return {value, std::to_string(value)};
    }
}

std::string BarsLabel(int value) { return value == 0 ? "Off" : std::to_string(value); }

}  // namespace trelvo::panel
