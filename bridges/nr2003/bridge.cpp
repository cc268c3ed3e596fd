/*
 * Turns NASCAR Racing 2003 telemetry into display reports. RunBridge opens the client, asks for
 * kRequestedIds, waits until the game is active, then loops on GetNextMessage, handing each ended
 * sample to Bridge::UpdateDisplay and the blank event to HandleEventMessage. Bridge keeps the last
 * engine speed and gear code, so a sample lacking message 4 or 5 reuses the earlier value. While
 * the speed is 0 and the stall warning is on, StallBlinkUpdate replaces the report.
 */
#include "bridges/nr2003/bridge.h"

#include <windows.h>

#include <cstring>
#include <iterator>
#include <sstream>

#include "bridges/nr2003/telemetry_client.h"
#include "common/bridge_settings.h"
#include "common/engine_speed.h"

namespace trelvo::nr2003 {

int32_t ParseRevLimit(const char* commandLine) {
    int32_t revLimit = 0;
    if (!commandLine) return revLimit;
    // Extraction skips leading white space and stops at the first non-digit, so "  9000 x" gives
    // 9000; a failed extraction stores 0.
    std::istringstream in(commandLine);
    in >> revLimit;
    return revLimit;
}

BridgeSettings ReadBridgeSettings(const std::string& settingsPath) {
    BridgeSettings s;
    char stall[256] = {};
    GetPrivateProfileStringA("Setup", "Stall", "T", stall, 255, settingsPath.c_str());
    s.stallWarning = WarningOn(stall);
    // The default 32 equals kBlankGear, so unless set, the stall blink shows a blank digit.
    s.stallDisplay = int32_t(GetPrivateProfileIntA("Setup", "StallDisplay", 32, settingsPath.c_str()));
    return s;
}

Bridge::Bridge(const DeviceEntryPoints& device, int32_t revLimit, const BridgeSettings& settings)
    : device_(device), revLimit_(revLimit), settings_(settings) {}

void Bridge::Blank() {
    engineSpeed_ = 0;
    gearCode_ = kBlankGear;
    device_.WriteReport(0, revLimit_, kBlankGear);
}

void Bridge::HandleEventMessage(uint32_t id) {
    if (id == kBlankEventMessage) Blank();
}

void Bridge::UpdateDisplay(const uint8_t* engineMessage, const uint8_t* driveMessage) {
    if (engineMessage) {
        float rpm;
        std::memcpy(&rpm, engineMessage + kEngineSpeedOffset, sizeof rpm);
        engineSpeed_ = TruncateRpm(rpm);
    }
    if (driveMessage) {
        int32_t gear;
        std::memcpy(&gear, driveMessage + kGearOffset, sizeof gear);
        // Any negative gear becomes the code for "r": -1 gives 114, while 3 stays 3.
        gearCode_ = gear < 0 ? kReverseGear : gear;
    }
    // Unsigned: a negative engine speed is not a stall.
    if (settings_.stallWarning && uint32_t(engineSpeed_) == 0u) {
        StallBlinkUpdate();
        return;
    }
    device_.WriteReport(engineSpeed_, revLimit_, gearCode_);
}

void Bridge::StallBlinkUpdate() {
    const int32_t digit = settings_.stallDisplay == kBlankGear ? kBlankGear : gearCode_;
    // A counter of 0 to 7 on entry gives 8 lit calls, and 8 to 14 gives 7 dark calls; the call
    // that reaches 15 resets it, so one cycle is 15 samples. Leaving the stall does not reset it.
    if (stallBlinkCounter_ <= 7) {
        ++stallBlinkCounter_;
        device_.DisplayBars(kAllLeds);
        device_.DisplayGear(digit);
        return;
    }
    ++stallBlinkCounter_;
    device_.DisplayBars(0);
    device_.DisplayGear(digit);
    if (stallBlinkCounter_ > 14) stallBlinkCounter_ = 0;
}

void RunBridge(Bridge& bridge, TelemetryClient& client, void (*sleepMs)(uint32_t)) {
    if (!client.OpenTelemetry(kSimulatorName, nullptr)) {
        bridge.Blank();
        return;
    }
    client.RequestMessages(int32_t(std::size(kRequestedIds)), kRequestedIds);
    client.SendCommand2(0);
    client.SendCommand0(1);
    while (client.IsSimActive() == 0) sleepMs(kWaitActiveStepMs);

    for (;;) {
        uint32_t id = kNoMessage;
        const bool sampleEnded = client.GetNextMessage(&id, kGetMessageLimitMs);
        // Neither a sample end nor an event: a timeout, a failed wait, or a dropped oversized
        // header.
        if (!sampleEnded && id == kNoMessage) {
            // A failed wait fails again at once: going on would spin a
            // high-priority process.
            if (client.WaitFailed() || client.IsSimActive() == 0) break;
            continue;
        }
        if (id == kBlankEventMessage) {
            bridge.HandleEventMessage(id);
        } else if (sampleEnded) {
            bridge.UpdateDisplay(client.GetMessageData(kEngineMessage), client.GetMessageData(kDriveMessage));
            // Slots below 127 become invalid, so the next sample passes null for any message it
            // lacks.
            client.ClearSampleMessages();
        }
        if (client.IsFromSimFlagSet()) client.ClearFromSimFlag();
    }
    client.CloseTelemetry();
    bridge.Blank();
}

}  // namespace trelvo::nr2003
