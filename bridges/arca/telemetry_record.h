#pragma once
// The three fields of the game's telemetry record that the plug-in reads;
// the rest of the record is the game's own.
#include <cstddef>
#include <cstdint>

namespace trelvo::arca {

struct TelemetryRecord {
    uint8_t notRead0[236];
    int32_t gear;          // negative reverse, 0 neutral, 1 and up forward
    float engineRpm;
    uint8_t notRead1[36];
    float maxEngineRpm;
};
static_assert(offsetof(TelemetryRecord, gear) == 236);
static_assert(offsetof(TelemetryRecord, engineRpm) == 240);
static_assert(offsetof(TelemetryRecord, maxEngineRpm) == 280);

}  // namespace trelvo::arca
