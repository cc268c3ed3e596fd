/*
 * Turns each NUL-separated record from a reader control into display calls on the device. OnRecord
 * splits the record into fields and parses the valid, limiter, rpm, max-rpm and gear fields in the
 * given locale. It then either shows a blinking warning through WarningUpdate or sends rpm, max
 * rpm and gear code in one report. The last rpm, max rpm and gear stay in the one shared
 * DisplayPath between records, and tick_ carries the warning blink across calls.
 */
#include "panel/serving/display_path.h"

#include <oleauto.h>

#include <cmath>

namespace trelvo::panel {
namespace {

// These gear codes equal the ASCII codes of the named characters; forward gears go out as their
// plain number.
constexpr int kBlank = 32;
constexpr int kDash = 45;
constexpr int kLetterL = 76;
constexpr int kLetterN = 110;
constexpr int kLetterR = 114;
constexpr int kAllLeds = 11;
constexpr int kLimiterLeds = 3;
// A warning is on for ticks 0 to 7 and off for 8 to 14, a cycle of 15 warning records.
constexpr int kLastOnTick = 7;
constexpr int kLastOffTick = 14;

// Field indexes within a record, counted from zero.
constexpr size_t kFieldRpm = 4;
constexpr size_t kFieldMaxRpm = 5;
constexpr size_t kFieldValid = 6;
constexpr size_t kFieldGear = 12;
constexpr size_t kFieldLimiter = 38;

// A field as a number that fits 16 bits once rounded; nothing otherwise.
std::optional<double> ReadField(const std::vector<std::wstring>& fields, size_t index, LCID locale) {
    std::optional<double> value = ParseNumber(fields[index], locale);
    // Values that round outside 16 bits are refused here, so the later ToInt16 dereferences always
    // hold a value.
    if (!value || !ToInt16(*value)) return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::wstring> SplitFields(std::wstring_view data) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    // Every NUL ends a field, so "a\0\0b" gives "a", "" and "b".
    for (size_t nul = data.find(L'\0'); nul != std::wstring_view::npos; nul = data.find(L'\0', start)) {
        fields.emplace_back(data.substr(start, nul - start));
        start = nul + 1;
    }
    fields.emplace_back(data.substr(start));
    return fields;
}

std::optional<double> ParseNumber(const std::wstring& text, LCID locale) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    // VarR8FromStr uses the locale's decimal separator, so "1,5" reads as 1.5 under a comma
    // locale; the cast only fits its non-const parameter.
    if (FAILED(VarR8FromStr(const_cast<OLECHAR*>(text.c_str()), locale, 0, &value))) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int16_t> ToInt16(double value) {
    double rounded = std::nearbyint(value);  // the default rounding mode sends halves to the even neighbour
    // The negated test also refuses NaN: 2.5 gives 2 and 3.5 gives 4, 32767.4 is kept and 32767.6
    // is refused.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) return std::nullopt;
    return int16_t(rounded);
}

// Neutral becomes a dash, an n, or 0 for any other choice.
int MapGear(int gear, const std::string& neutralChoice) {
    if (gear < 0) return kLetterR;
    if (gear > 0) return gear;
    if (neutralChoice == "-") return kDash;
    if (neutralChoice == "n") return kLetterN;
    return 0;
}

void DisplayPath::OnRecord(std::wstring_view data, const DisplayOptions& options, PanelDevice& device, LCID locale) {
    const std::vector<std::wstring> fields = SplitFields(data);
    if (fields.size() <= 1) return;  // empty record, error record
    // A record too short to reach the limiter field is ignored and leaves the state unchanged.
    if (fields.size() < kFieldsRead) return;

    std::optional<double> validField = ReadField(fields, kFieldValid, locale);
    std::optional<double> limiterField = ReadField(fields, kFieldLimiter, locale);
    if (!validField || !limiterField) return;
    // Only exactly 1 is valid; an invalid record blanks the gear but keeps the last rpm values.
    const bool valid = *validField == 1;
    if (valid) {
        std::optional<double> rpm = ReadField(fields, kFieldRpm, locale);
        std::optional<double> maxRpm = ReadField(fields, kFieldMaxRpm, locale);
        std::optional<double> gear = ReadField(fields, kFieldGear, locale);
        if (!rpm || !maxRpm || !gear) return;
        xRPM_ = *rpm;
        xMaxRPM_ = *maxRpm;
        xGear_ = MapGear(*ToInt16(*gear), options.neutralChoice);
    } else {
        xGear_ = kBlank;
    }

    // Gear 1 needs more than 2000 rpm for the pit warning; gear 2 shows it at any rpm.
    if (options.pitSpeed && *limiterField > 0 && ((xGear_ > 0 && xRPM_ > 2000) || xGear_ > 1)) {
        WarningUpdate(Warning::PitLimiter, options, device);
        return;
    }
    // The pit warning takes precedence over a stall, which needs a valid record with rpm at or
    // below zero.
    if (valid && xRPM_ <= 0 && options.stall) {
        WarningUpdate(Warning::Stall, options, device);
        return;
    }
    // tick_ is not reset here, so a warning that returns picks up its blink where it stopped.
    device.WriteVBReport(*ToInt16(xRPM_), *ToInt16(xMaxRPM_), xGear_);
}

void DisplayPath::WarningUpdate(Warning warning, const DisplayOptions& options, PanelDevice& device) {
    // on comes from tick_ before it advances.
    const bool on = tick_ <= kLastOnTick;
    ++tick_;
    int leds = 0;
    int digit = xGear_;
    if (warning == Warning::PitLimiter) {
        leds = on ? kLimiterLeds : 0;
        // With the L option the digit blinks between L and blank; otherwise it keeps the gear.
        if (options.limDisplay == kLetterL) digit = on ? kLetterL : kBlank;
    } else {
        leds = on ? kAllLeds : 0;
        // The digit is blanked only when the blank option is chosen; otherwise the gear stays.
        if (options.stallDisplay == kBlank) digit = kBlank;
    }
    device.DisplayVBBars(leds);
    device.DisplayVBGear(digit);
    if (!on && tick_ > kLastOffTick) tick_ = 0;
}

// Built on first use, then one instance for every page.
DisplayPath& PanelDisplayPath() {
    static DisplayPath path;
    return path;
}

void ReaderDataArrival(int page, const std::wstring& data, PanelHost& host, PanelDevice& device) {
    // Options are read from the host for each record, so a change applies to the next one.
    DisplayOptions options{host.PitSpeed(), host.Stall(), host.LimDisplay(), host.StallDisplay(), host.NeutralChoice(page)};
    PanelDisplayPath().OnRecord(data, options, device, LOCALE_USER_DEFAULT);
}

}  // namespace trelvo::panel
