#pragma once
// What the plug-in does with the display, with no handle or window in it:
// the start-up calls, the display reset, the telemetry rule and the stall
// blink. One instance serves every plug-in object of the process.
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/device_binding.h"
#include "common/engine_speed.h"

namespace trelvo::arca {

inline constexpr char kGameSection[] = "ARCA";
inline constexpr uint8_t kBlankCode = 32;
inline constexpr uint8_t kReverseCode = 114;
inline constexpr int32_t kStallDisplayDefault = 32;
inline constexpr int32_t kResetMaxRpm = 6000;
inline constexpr int32_t kStallOnCalls = 31;   // all LEDs lit
inline constexpr int32_t kStallOffCalls = 30;  // none lit

struct StallSettings {
    bool stallWarning = false;
    int32_t stallDisplay = kStallDisplayDefault;
};

// Reverse (negative) becomes "r"; everything else passes unchanged.
int32_t GearCodeFor(int32_t gear);

class ArcaDisplay {
public:
    // Slot 6 after the settings are read and the library bound: Initalize,
    // then RenewRPMs, which must follow since Initalize restores defaults.
    // Without a bound library nothing is called, now or later.
    void Start(const StallSettings& settings, std::optional<DeviceEntryPoints> device);
    // Slots 7 and 9 (and 1 through 7): digit blank, all LEDs off.
    void Reset();
    // Slot 24, with the record's three fields.
    void OnTelemetry(int32_t gear, float engineRpm, float maxEngineRpm);

    int32_t stallBlinkCounter() const { return stallBlinkCounter_; }

private:
    void StallBlink();

    std::optional<DeviceEntryPoints> device_;
    StallSettings settings_;
    int32_t rpm_ = 0;
    int32_t maxRpm_ = 0;
    int32_t gearCode_ = 0;
    int32_t stallBlinkCounter_ = 0;
};

}  // namespace trelvo::arca
