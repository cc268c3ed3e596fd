/*
 * Decodes one captured output report into readable fields and a summary line: byte 2 holds the
 * digit code with its top bit as the inverted flag, byte 3 the LED count, and the other bytes only
 * decide whether the report counts as well-formed.
 */
#include "sim/viewer/report_decoder.h"

#include <cstdio>

namespace trelvo::viewer {
namespace {

constexpr uint8_t kInvertBit = 0x80;
constexpr uint8_t kBlank = 32;

std::string DigitText(uint8_t code) {
    // Codes 1 to 9 print as digits, 32 as blank, and 33 to 126 as themselves; 0, 10 to 31 and 127
    // end as a hex escape.
    if (code >= 1 && code <= 9) return std::string(1, char('0' + code));
    if (code == kBlank) return "blank";
    if (code > kBlank && code < 127) return std::string(1, char(code));
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", code);
    return hex;
}

}  // namespace

DecodedReport DecodeReport(const uint8_t* report) {
    DecodedReport d;
    d.digit = DigitText(report[2] & ~kInvertBit);
    d.inverted = (report[2] & kInvertBit) != 0;
    d.leds = report[3];
    for (int i = 0; i < kLedCount; ++i) d.ledBar += i < d.leds ? '#' : '-';
    if (d.leds > kLedCount) d.ledBar += '+';
    d.wellFormed = report[0] == 0 && report[1] == 1;
    for (size_t i = 4; i < kReportSize; ++i)
        if (report[i]) d.wellFormed = false;
    return d;
}

std::string FormatReport(size_t number, const uint8_t* report) {
    const DecodedReport d = DecodeReport(report);
    char line[128];
    std::snprintf(line, sizeof line, "%5zu  digit %-6s %-9s [%s]  %d LED%s%s", number, d.digit.c_str(),
                  d.inverted ? "inverted" : "", d.ledBar.c_str(), d.leds, d.leds == 1 ? "" : "s",
                  d.wellFormed ? "" : "  (malformed)");
    return line;
}

}  // namespace trelvo::viewer
