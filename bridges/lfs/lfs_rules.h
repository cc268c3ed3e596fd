#pragma once
// What the bridge makes of one OutGauge packet: the car's maximum engine
// speed, the gear code, and either a normal display update or one step of
// the pit-limiter or stall blink. No socket and no window in here.
#include <cstdint>
#include <map>
#include <string>

#include "bridges/lfs/outgauge_packet.h"
#include "common/device_binding.h"

namespace trelvo::lfs {

inline constexpr int kCarCount = 20;
extern const char CarCodes[kCarCount][4];
extern const int32_t CarMaxRpms[kCarCount];

inline constexpr int32_t kReverseGearCode = 114;  // "r"
inline constexpr int32_t kLimiterChar = 76;       // "L"
inline constexpr int32_t kBlankChar = 32;
inline constexpr uint16_t kPitLimiterFlags = 8;
inline constexpr int32_t kFirstGearLimiterRpm = 2000;
inline constexpr int32_t kLimiterLeds = 3;
inline constexpr int32_t kStallLeds = 11;
inline constexpr char kGameSection[] = "LFS";

struct BridgeSettings {
    bool stallWarning = true;
    bool pitLimiterWarning = true;
    int32_t limitDisplay = kLimiterChar;
    int32_t stallDisplay = kBlankChar;
};

int32_t GearCodeFor(uint8_t gearByte);
// Toward zero; a value no 32-bit integer holds gives the nearest one (NaN gives 0).
int32_t TruncateRpm(float rpm);

// The table entry for a car code (compared up to its NUL, at most 4 bytes),
// or -1.
int FindCar(const char (&code)[4]);

// Maximum engine speeds by car code. Cars the table does not know (mod cars
// have codes of their own) get the highest engine speed seen for that code
// so far, so their bar fills up once the driver has reached the limiter.
class CarRevLimits {
public:
    int32_t MaxRpm(const char (&code)[4], int32_t rpm);

private:
    std::map<uint32_t, int32_t> seen_;
};

// The one blink counter of the process: 13 updates on, 12 off, shared by
// both warnings and never reset.
class BlinkCounter {
public:
    // True for an on-phase update; advances the counter.
    bool Next();
    int32_t value() const { return counter_; }

private:
    int32_t counter_ = 0;
};

class PacketHandler {
public:
    PacketHandler(const DeviceEntryPoints& device, const BridgeSettings& settings);

    // Initalize first: it resets the library's settings that RenewRPMs loads.
    void Start();
    void Handle(const OutGaugePacket& packet);

    const BlinkCounter& blink() const { return blink_; }

private:
    void LimiterBlink(int32_t gearCode);
    void StallBlink();

    DeviceEntryPoints device_;
    BridgeSettings settings_;
    CarRevLimits limits_;
    BlinkCounter blink_;
};

inline constexpr uint32_t kPollMs = 10;
inline constexpr uint32_t kIdleExtraMs = 100;
inline constexpr uint32_t kIdleAfterMs = 2000;
// More than 2000 ms since the last data; the tick counter may have wrapped.
bool DataIsStale(uint32_t now, uint32_t lastData);

}  // namespace trelvo::lfs
