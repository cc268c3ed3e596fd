/*
 * Turns the text form of a simulated OutGauge datagram into its bytes. ParseDatagram reads
 * comma-separated key=value fields into a DatagramSpec and rejects unknown keys and out-of-range
 * values. BuildDatagram places the fields at fixed offsets in a zeroed buffer of the requested
 * size.
 */
#include "sim/lfs/outgauge_datagram.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace trelvo::sim {
namespace {

constexpr int kMaxSize = 65507;  // the largest UDP payload

bool ParseInt(const std::string& text, int low, int high, int& out) {
    char* end = nullptr;
    // Base 0 also accepts hex and octal, so "0x10" gives 16 and "010" gives 8.
    long v = std::strtol(text.c_str(), &end, 0);
    // An empty value must be rejected here, because strtol leaves end pointing at the terminating
    // NUL and would pass it as 0.
    if (text.empty() || *end || v < low || v > high) return false;
    out = int(v);
    return true;
}

}  // namespace

std::optional<DatagramSpec> ParseDatagram(const std::string& text) {
    DatagramSpec spec;
    std::stringstream fields(text);
    std::string field;
    // An empty text produces no fields and returns the defaults. A field without "=", such as one
    // left between ",,", makes the whole text invalid.
    while (std::getline(fields, field, ',')) {
        size_t eq = field.find('=');
        if (eq == std::string::npos) return std::nullopt;
        std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        if (key == "rpm") {
            char* end = nullptr;
            spec.rpm = std::strtof(value.c_str(), &end);
            if (value.empty() || *end) return std::nullopt;
        } else if (key == "gear") {
            if (!ParseInt(value, 0, 255, spec.gear)) return std::nullopt;
        } else if (key == "flags") {
            if (!ParseInt(value, 0, 65535, spec.flags)) return std::nullopt;
        } else if (key == "car") {
            if (value.size() > 4) return std::nullopt;
            spec.car = value;
        } else if (key == "size") {
            if (!ParseInt(value, 0, kMaxSize, spec.size)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return spec;
}

std::vector<uint8_t> BuildDatagram(const DatagramSpec& spec) {
    // Fields are written into at least 96 bytes and the buffer is then cut to size. With size 12,
    // car, flags and gear survive but rpm at bytes 16 to 19 is dropped.
    std::vector<uint8_t> bytes(std::max(spec.size, 96), 0);
    // Unused car bytes stay zero, so "XF" ends with a NUL.
    std::memcpy(&bytes[4], spec.car.data(), std::min<size_t>(spec.car.size(), 4));
    bytes[8] = uint8_t(spec.flags);
    bytes[9] = uint8_t(spec.flags >> 8);
    bytes[10] = uint8_t(spec.gear);
    std::memcpy(&bytes[16], &spec.rpm, 4);
    bytes.resize(spec.size);
    return bytes;
}

}  // namespace trelvo::sim
