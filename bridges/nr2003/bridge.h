#pragma once
// The rules of the NASCAR Racing 2003 bridge: its command line, its settings,
// what one telemetry sample and one event message do to the display.
#include <cstdint>
#include <string>

#include "common/device_binding.h"

namespace trelvo::nr2003 {

class TelemetryClient;

inline constexpr char kGameSection[] = "Nascar2003";
inline constexpr int32_t kBlankGear = 32;
inline constexpr int32_t kReverseGear = 114;  // "r"
inline constexpr int32_t kAllLeds = 11;
inline constexpr int32_t kGetMessageLimitMs = 100;
inline constexpr uint32_t kWaitActiveStepMs = 1000;

// The number that begins the text, after white space; 0 when none does.
int32_t ParseRevLimit(const char* commandLine);

struct BridgeSettings {
    bool stallWarning = true;  // `StallWarning`
    int32_t stallDisplay = 32; // `StallDisplay`
};
// [Setup] Stall and StallDisplay of this settings file, with their defaults.
BridgeSettings ReadBridgeSettings(const std::string& settingsPath);

// The ids the bridge asks the game for, in this order.
inline constexpr int32_t kRequestedIds[] = {0,   1,   2,   3,   4,   5,   64,  65,  128,
                                            129, 130, 131, 132, 133, 134, 135, 136, 137};

class Bridge {
public:
    Bridge(const DeviceEntryPoints& device, int32_t revLimit, const BridgeSettings& settings);

    void HandleEventMessage(uint32_t id);
    // One ended sample: the payloads of messages 4 and 5, null when absent.
    void UpdateDisplay(const uint8_t* engineMessage, const uint8_t* driveMessage);
    // Engine speed 0 and a blank digit, stored and shown.
    void Blank();

    int32_t engineSpeed() const { return engineSpeed_; }
    int32_t gearCode() const { return gearCode_; }

private:
    void StallBlinkUpdate();

    DeviceEntryPoints device_;
    int32_t revLimit_;
    BridgeSettings settings_;
    int32_t engineSpeed_ = 0;
    int32_t gearCode_ = 0;
    uint32_t stallBlinkCounter_ = 0;  // `StallBlinkCounter`
};

// Connect, ask, wait for the game, show its samples until it is no longer
// active or the wait for its messages fails, close and blank. sleepMs is how
// the wait for the game sleeps.
void RunBridge(Bridge& bridge, TelemetryClient& client, void (*sleepMs)(uint32_t));

}  // namespace trelvo::nr2003
