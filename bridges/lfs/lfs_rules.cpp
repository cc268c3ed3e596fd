/*
 * Rules that turn one OutGauge packet into display calls. PacketHandler truncates the engine
 * speed, looks up or learns the car's maximum and maps the gear byte. It then makes exactly one
 * choice per packet: a limiter blink step, a stall blink step or a normal report. Limiter and
 * stall share a single BlinkCounter, so switching between them continues the same cycle.
 */
#include "bridges/lfs/lfs_rules.h"

#include <cmath>
#include <cstring>

namespace trelvo::lfs {

// Parallel to CarMaxRpms: the same index gives the car's code and its maximum engine speed.
const char CarCodes[kCarCount][4] = {"XFG", "XRG", "XRT", "RB4", "FXO", "LX4", "LX6", "MRT", "UF1", "RAC",
                                     "FZ5", "XFR", "UFR", "FOX", "FO8", "BF1", "FXR", "XRR", "FZR", "FBM"};
const int32_t CarMaxRpms[kCarCount] = {7978, 6980, 7480,  7478, 7482, 8974, 8975, 12917, 6983, 6985,
                                       7971, 7979, 8978, 7481, 9476, 19912, 7490, 7490, 8474, 9179};


int32_t GearCodeFor(uint8_t gearByte) {
    // Byte 0 gives -1, mapped to 114; byte 1 gives 0 for neutral; byte 2 gives 1.
    int32_t code = int32_t(gearByte) - 1;
    return code < 0 ? kReverseGearCode : code;
}

int32_t TruncateRpm(float rpm) {
    if (std::isnan(rpm)) return 0;
    // ±2^31 is exact as a float, so these comparisons catch every value outside the int32 range
    // before the cast.
    if (rpm <= -2147483648.0f) return INT32_MIN;
    if (rpm >= 2147483648.0f) return INT32_MAX;
    return int32_t(rpm);
}

int FindCar(const char (&code)[4]) {
    for (int i = 0; i < kCarCount; ++i)
        if (std::strncmp(code, CarCodes[i], 4) == 0) return i;
    return -1;
}

int32_t CarRevLimits::MaxRpm(const char (&code)[4], int32_t rpm) {
    int i = FindCar(code);
    if (i >= 0) return CarMaxRpms[i];
    // The same code whatever follows its NUL.
    char name[4] = {};
    // Bytes after the first NUL are dropped, so "AB\0x" and "AB\0y" share one map entry.
    for (int k = 0; k < 4 && code[k]; ++k) name[k] = code[k];
    uint32_t key;
    std::memcpy(&key, name, 4);
    // A new entry starts at 0, so an unknown car reports at least 0.
    int32_t& highest = seen_[key];
    if (rpm > highest) highest = rpm;
    return highest;
}

bool BlinkCounter::Next() {
    // Counter values 0 to 12 are on (13 updates) and 13 to 24 are off (12 updates); the off update
    // at 24 brings the counter to 25, which resets it to 0.
    bool on = counter_ <= 12;
    ++counter_;
    if (!on && counter_ > 24) counter_ = 0;
    return on;
}

PacketHandler::PacketHandler(const DeviceEntryPoints& device, const BridgeSettings& settings)
    : device_(device), settings_(settings) {}

void PacketHandler::Start() {
    device_.Initalize();
    device_.RenewRPMs(kGameSection);
}

void PacketHandler::Handle(const OutGaugePacket& packet) {
    const int32_t rpm = TruncateRpm(packet.rpm);
    // Computed even for packets that end in a blink, so an unknown car's maximum keeps learning.
    const int32_t maxRpm = limits_.MaxRpm(packet.car, rpm);
    const int32_t gearCode = GearCodeFor(packet.gear);

    // The flags must equal 8 exactly. Reverse (114) also exceeds 1 and blinks; neutral (0) never
    // does.
    if (settings_.pitLimiterWarning && packet.flags == kPitLimiterFlags &&
        (gearCode > 1 || (gearCode == 1 && rpm > kFirstGearLimiterRpm))) {
        LimiterBlink(gearCode);
        return;
    }
    // Only when the limiter case did not apply.
    if (settings_.stallWarning && rpm <= 0) {
        StallBlink();
        return;
    }
    device_.WriteReport(rpm, maxRpm, gearCode);
}

void PacketHandler::LimiterBlink(int32_t gearCode) {
    const bool on = blink_.Next();
    device_.DisplayBars(on ? kLimiterLeds : 0);
    // With 'L' the digit alternates between L and blank; any other setting shows the gear.
    if (settings_.limitDisplay == kLimiterChar)
        device_.DisplayGear(on ? kLimiterChar : kBlankChar);
    else
        device_.DisplayGear(gearCode);
}

void PacketHandler::StallBlink() {
    const bool on = blink_.Next();
    device_.DisplayBars(on ? kStallLeds : 0);
    // With any stall digit other than blank, no digit call is made and the display keeps its last
    // digit.
    if (settings_.stallDisplay == kBlankChar) device_.DisplayGear(kBlankChar);
}

// Unsigned subtraction survives a wrap: now = 5 and lastData = 0xFFFFFFF0 give 21 ms.
bool DataIsStale(uint32_t now, uint32_t lastData) { return now - lastData > kIdleAfterMs; }

}  // namespace trelvo::lfs
