#pragma once
// The virtual display's capture file for people: each 33-byte output report
// as the display would show it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trelvo::viewer {

inline constexpr size_t kReportSize = 33;
inline constexpr int kLedCount = 11;

struct DecodedReport {
    std::string digit;  // "3", "blank", "r", "\x7f" for what has no glyph
    bool inverted = false;
    int leds = 0;           // byte 3 as sent, 0-255
    std::string ledBar;     // "###--------"; a '+' marks a count above 11
    bool wellFormed = true; // report id 0, byte 1 = 1, tail all 0
};

DecodedReport DecodeReport(const uint8_t* report);

// One line: "   12  digit 3      inverted  [###--------]  3 LEDs".
std::string FormatReport(size_t number, const uint8_t* report);

}  // namespace trelvo::viewer
