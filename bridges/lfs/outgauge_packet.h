#pragma once
// One Live for Speed OutGauge datagram as it arrives on the wire. Only the
// fields the bridge reads are named; the rest of the packet is the game's.
#include <cstddef>
#include <cstdint>

namespace trelvo::lfs {

// Live for Speed sends 92 bytes, or 96 when its OutGauge ID is set.
inline constexpr int kOutGaugeShortSize = 92;
inline constexpr int kOutGaugeFullSize = 96;
inline constexpr uint16_t kOutGaugePort = 56551;

#pragma pack(push, 1)
struct OutGaugePacket {
    uint32_t time;
    char car[4];  // three letters and a NUL for the game's own cars
    uint16_t flags;
    uint8_t gear;  // 0 reverse, 1 neutral, 2 first gear, ...
    uint8_t playerId;
    float speed;
    float rpm;
    uint8_t rest[kOutGaugeFullSize - 20];
};
#pragma pack(pop)

static_assert(sizeof(OutGaugePacket) == kOutGaugeFullSize);
static_assert(offsetof(OutGaugePacket, car) == 4);
static_assert(offsetof(OutGaugePacket, flags) == 8);
static_assert(offsetof(OutGaugePacket, gear) == 10);
static_assert(offsetof(OutGaugePacket, rpm) == 16);

// Anything shorter is not an OutGauge packet; anything longer never fits the
// receive buffer.
constexpr bool IsOutGaugeDatagram(int length) {
    return length >= kOutGaugeShortSize && length <= kOutGaugeFullSize;
}

}  // namespace trelvo::lfs
