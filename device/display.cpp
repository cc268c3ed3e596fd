/*
 * Turns engine speed, maximum speed and gear into the 33-byte output report the display takes, and
 * finds the display among HID interfaces by its vendor and product ids. WriteReport stores the
 * state and lights as many LEDs as thresholds the speed percentage reaches; DisplayGear rewrites
 * only the digit byte of the last report. Initalize finds the device, loads defaults and runs a
 * start-up sweep; until a write handle exists every output call returns 0 without sending.
 */
#include "device/display.h"

namespace trelvo {
namespace {

// Gear stored by ClearGauge; being positive, DigitFor passes 32 through unchanged apart from any
// invert offset.
constexpr uint8_t kBlank = 32;

struct SweepStep {
    uint8_t gearCode;
    DWORD waitMs;
};
// "r", "n", "-", then gears 1 to 8, one more LED per step.
constexpr SweepStep kSweep[kLedCount] = {{114, 100}, {110, 100}, {45, 100}, {1, 100}, {2, 100}, {3, 100},
                                         {4, 100},   {5, 100},   {6, 100},  {7, 100}, {8, 500}};

}  // namespace

GameSettings DefaultGameSettings() {
    GameSettings s{};
    // Defaults run 78, 80 and so on up to 98 percent, so the eleventh LED lights at 98% of the
    // maximum.
    for (size_t i = 0; i < kLedCount; ++i) s.thresholds[i] = 78 + 2 * uint32_t(i);
    s.neutralChar = '-';
    s.reverseChar = 'r';
    s.invertOffset = 0;
    return s;
}

uint8_t CalcBars(int32_t currentRpm, int32_t maxRpm, const RpmThresholds& thresholds) {
    uint32_t percent = 0;
    // Example: 4500 of 6000 gives 450000 / 6000 = 75, below the default 78, so no LED; 5900 gives
    // 98 and all eleven. Counting stops at the first threshold not reached.
    if (maxRpm != 0) percent = (uint32_t(currentRpm) * 100u) / uint32_t(maxRpm);
    uint8_t count = 0;
    while (count < kLedCount && percent >= thresholds[count]) ++count;
    return count;
}

uint8_t DigitFor(uint8_t gear, uint8_t neutralChar, uint8_t reverseChar, int32_t invertOffset) {
    int8_t g = int8_t(gear);
    // The gear is read as signed: 1 to 127 show as themselves, 0 as neutralChar, 128 to 255 as
    // reverseChar; gear 255 with reverse 'r' (114) and offset 128 gives 242.
    int32_t code = g > 0 ? g : g == 0 ? neutralChar : reverseChar;
    return uint8_t(uint32_t(code) + uint32_t(invertOffset));
}

Display::Display(const HidTable& hid, SleepFn sleep, SettingsPathFn settingsPath)
    : hid_(hid), sleep_(sleep), settingsPath_(settingsPath) {}

bool Display::CanWrite() const {
    return deviceHandle_ != nullptr && deviceHandle_ != INVALID_HANDLE_VALUE;
}

uint8_t Display::Digit() const {
    return DigitFor(gear_, settings_.neutralChar, settings_.reverseChar, settings_.invertOffset);
}

// The whole 33-byte report goes out each time; 1 on success, 0 on failure.
int Display::Send() { return hid_.Write(deviceHandle_, report_.data(), DWORD(report_.size())) ? 1 : 0; }

int Display::DisplayBars(uint32_t ledCount) {
    if (!CanWrite()) return 0;
    // Each bars call starts from a zeroed report with byte 1 set to 1; DisplayGear later edits
    // only that report's digit.
    report_ = {};
    report_[1] = 1;
    report_[2] = Digit();
    report_[3] = uint8_t(ledCount);
    return Send();
}

int Display::DisplayGear(uint32_t gearCode) {
    // The gear is kept even when nothing can be written, so the next bars report shows it.
    gear_ = uint8_t(gearCode);
    if (!CanWrite()) return 0;
    report_[2] = Digit();
    return Send();
}

int Display::WriteReport(int32_t rpm, int32_t maxRpm, uint32_t gearCode) {
    currentRpm_ = rpm;
    maxRpm_ = maxRpm;
    gear_ = uint8_t(gearCode);
    return DisplayBars(CalcBars(currentRpm_, maxRpm_, settings_.thresholds));
}

int Display::ClearGauge() {
    currentRpm_ = 0;
    // Only the stored state takes the 6000 maximum; the report itself is sent with zero LEDs.
    maxRpm_ = 6000;
    gear_ = kBlank;
    return DisplayBars(0);
}

int Display::Invertation(uint32_t flag) {
    // Only the low byte counts, so 256 turns the offset off; the last report is then re-sent with
    // the new digit.
    settings_.invertOffset = uint8_t(flag) != 0 ? 128 : 0;
    return DisplayGear(gear_);
}

int Display::Initalize() {
    FindDevice();
    settings_ = DefaultGameSettings();
    maxRpm_ = 100;
    for (size_t k = 0; k < kLedCount; ++k) {
        // With a maximum of 100 the percentage equals the threshold, so step k lights k LEDs.
        currentRpm_ = int32_t(settings_.thresholds[k]);
        gear_ = kSweep[k].gearCode;
        DisplayBars(CalcBars(currentRpm_, maxRpm_, settings_.thresholds));
        // The 100 ms steps and the final 500 ms go through the injected sleep function.
        sleep_(kSweep[k].waitMs);
    }
    return ClearGauge();
}

int32_t Display::RenewRPMs(const char* section) {
    // Replaces all settings, the invert offset included, with the file's; with no path the
    // defaults come back.
    settings_ = LoadGameSettings(settingsPath_(), section);
    return settings_.invertOffset;
}

bool Display::FindDevice() {
    // Once found, the device is never searched for again; a failed search is repeated on the next
    // call.
    if (deviceFound_) return true;
    probeHandle_ = nullptr;

    void* set = hid_.OpenInterfaceSet();
    for (DWORD index = 0;; ++index) {
        std::string path;
        HidMember member = hid_.GetInterfacePath(set, index, &path);
        if (member == HidMember::End) break;
        if (member == HidMember::Unavailable) continue;

        // Access 0 lets the attributes be read without write rights.
        probeHandle_ = hid_.Open(path.c_str(), 0, 0);
        if (probeHandle_ == INVALID_HANDLE_VALUE || probeHandle_ == nullptr) {
            probeHandle_ = nullptr;
            continue;
        }
        HidAttributes attributes;
        bool matches = hid_.GetAttributes(probeHandle_, &attributes) &&
                       attributes.vendorId == USHORT(DisplayVendorId) &&
                       attributes.productId == USHORT(DisplayProductId);
        if (!matches) {
            hid_.Close(probeHandle_);
            probeHandle_ = nullptr;
            continue;
        }
        // The matched probe handle stays open for the life of the process.
        deviceFound_ = true;
        deviceHandle_ = hid_.Open(path.c_str(), GENERIC_WRITE, 0);
        // deviceFound_ stays true even when this write open fails, so later calls return 0 without
        // another search.
        if (deviceHandle_ == nullptr) deviceHandle_ = INVALID_HANDLE_VALUE;
        break;
    }
    hid_.CloseInterfaceSet(set);
    return deviceFound_;
}

}  // namespace trelvo
