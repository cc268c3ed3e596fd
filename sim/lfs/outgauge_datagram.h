#pragma once
// The simulated Live for Speed's datagrams: the fields the bridge reads, at
// their wire offsets, in a datagram of any size.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvo::sim {

struct DatagramSpec {
    float rpm = 0.0f;
    int gear = 1;  // the game's byte: 0 reverse, 1 neutral, 2 first gear
    int flags = 0;
    std::string car = "XFG";  // up to 4 bytes; shorter codes end with a NUL
    int size = 96;
};

// "rpm=5000,gear=3,flags=8,car=XFG,size=96"; omitted fields keep their
// defaults. Nothing for a malformed text.
std::optional<DatagramSpec> ParseDatagram(const std::string& text);

std::vector<uint8_t> BuildDatagram(const DatagramSpec& spec);

}  // namespace trelvo::sim
