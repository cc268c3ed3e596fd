#pragma once
// NASCAR Racing 2003's telemetry interface: object names, the shared memory
// layout and the message framing. The game reads and writes exactly these.
#include <cstddef>
#include <cstdint>

#include "bridges/nr2003/shared_ring.h"

namespace trelvo::nr2003 {

inline constexpr size_t kObjectNameLength = 128;
inline constexpr char kSimulatorName[] = "NR2003";

// The object's own part of each name.
inline constexpr const char* kRingEventParts[4] = {"Ring0", "Ring1", "Ring2", "Ring3"};
inline constexpr char kDataPart[] = "Data";
inline constexpr char kBegunPart[] = "Begun";

inline constexpr uint32_t kSectionSize = 0x12000;
inline constexpr uint32_t kToSimRegion = 0x1000;
inline constexpr uint32_t kFromSimRegion = 0x2000;
inline constexpr int32_t kToSimCapacity = 4087;
inline constexpr int32_t kFromSimCapacity = 65527;
static_assert(kToSimRegion + kRingDataOffset + kToSimCapacity == kFromSimRegion);
static_assert(kFromSimRegion + kRingDataOffset + kFromSimCapacity == kSectionSize);

#pragma pack(push, 1)
struct TelemetryHeader {
    uint32_t headerWord;     // 3 once a client has opened
    uint8_t clientAttached;  // `ClientAttached`
    uint8_t simActiveFlag;   // `SimActiveFlag`, set by the game
};
#pragma pack(pop)
static_assert(offsetof(TelemetryHeader, headerWord) == 0);
static_assert(offsetof(TelemetryHeader, clientAttached) == 4);
static_assert(offsetof(TelemetryHeader, simActiveFlag) == 5);
inline constexpr uint32_t kOpenHeaderWord = 3;

// Ring events by role.
inline constexpr int kFromSimDataEvent = 0;
inline constexpr int kFromSimFlagEvent = 1;
inline constexpr int kToSimDataEvent = 2;
inline constexpr int kToSimFlagEvent = 3;

// Commands, client to game: a command byte and its argument bytes.
inline constexpr uint8_t kRequestMessagesCommand = 0x01;
inline constexpr uint8_t kCommand2 = 0x02;
inline constexpr uint8_t kCommand0 = 0x00;
inline constexpr int kMessageIdCount = 255;  // ids 0 to 254 have a mask byte and a slot

#pragma pack(push, 1)
struct MessageHeader {
    uint8_t id;
    uint8_t unused;
    uint16_t length;  // payload bytes
};
#pragma pack(pop)
static_assert(offsetof(MessageHeader, id) == 0);
static_assert(offsetof(MessageHeader, length) == 2);
static_assert(sizeof(MessageHeader) == 4);

inline constexpr uint32_t kEndOfSample = 255;
inline constexpr uint32_t kNoMessage = 127;
inline constexpr uint32_t kFirstEventMessage = 128;

// The payload fields the bridge reads.
inline constexpr uint32_t kEngineMessage = 4;    // float engine speed at 0
inline constexpr uint32_t kDriveMessage = 5;     // 32-bit gear at 16
inline constexpr uint32_t kBlankEventMessage = 129;
inline constexpr size_t kEngineSpeedOffset = 0;
inline constexpr size_t kGearOffset = 16;

}  // namespace trelvo::nr2003
