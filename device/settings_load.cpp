/*
 * Fills a GameSettings from one game's section of the settings file, starting from
 * DefaultGameSettings so each absent key keeps its default. Thresholds are read as integers, the
 * neutral and reverse characters as the first character of their values, and the invert value from
 * [Setup].
 */
#include <windows.h>

#include <cstdio>

#include "device/display.h"

namespace trelvo {

GameSettings LoadGameSettings(const std::optional<std::string>& path, const char* section) {
    GameSettings s = DefaultGameSettings();
    if (!path) return s;
    static constexpr const char* kKeys[kLedCount] = {"1st", "2nd", "3rd", "4th",  "5th", "6th",
                                                      "7th", "8th", "9th", "10th", "11th"};
    const char* file = path->c_str();
    for (size_t i = 0; i < kLedCount; ++i)
        s.thresholds[i] = GetPrivateProfileIntA(section, kKeys[i], INT(s.thresholds[i]), file);

    char text[256];
    GetPrivateProfileStringA(section, "neutral", "-", text, 255, file);
    // A key that is present but empty leaves text[0] as NUL, so the character becomes 0.
    s.neutralChar = uint8_t(text[0]);
    GetPrivateProfileStringA(section, "reverse", "r", text, 255, file);
    s.reverseChar = uint8_t(text[0]);
    s.invertOffset = INT(GetPrivateProfileIntA("Setup", "Invert", 0, file));
    return s;
}

}  // namespace trelvo
