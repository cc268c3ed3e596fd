/*
 * Turns raw reads of the game's memory into text, 16- and 32-bit integers, singles and doubles.
 * Integers and singles share one zero-filled 4-byte little-endian buffer, so bytes a short read
 * leaves out stay zero. Doubles read a full 8 bytes, and text goes through the ANSI code page.
 */
#include "readers/record/read_routines.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace trelvo::readers {
namespace {

// The little-endian 4-byte buffer behind the integer and single reads; a
// count above 4 is held to the buffer.
uint32_t ReadFourBytes(MemoryReader& memory, uint32_t address, size_t count) {
    // The zero fill makes a 1-byte read of 0xFF give 255 rather than −1.
    uint8_t buffer[4] = {};
    const size_t got = memory.Read(address, buffer, std::min<size_t>(count, sizeof buffer));
    // When nothing is read, every integer and single read gives 0.
    if (got < 1) return 0;
    return uint32_t(buffer[0]) | uint32_t(buffer[1]) << 8 | uint32_t(buffer[2]) << 16 | uint32_t(buffer[3]) << 24;
}

}  // namespace

std::wstring ReadString(MemoryReader& memory, uint32_t address, size_t count) {
    // Bytes a partial read leaves out stay spaces.
    std::vector<char> buffer(count, ' ');
    // A single NUL lets CutAtNul return an empty text, while CutAtBackslash and PathName report a
    // fault.
    if (count == 0 || memory.Read(address, buffer.data(), count) < 1) return std::wstring(1, L'\0');
    // All count bytes are converted, embedded NULs included, so a single-byte code page gives one
    // wide character per byte.
    const int length = MultiByteToWideChar(CP_ACP, 0, buffer.data(), int(count), nullptr, 0);
    std::wstring text(size_t(std::max(length, 0)), L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, buffer.data(), int(count), text.data(), length);
    return text;
}

int16_t ReadInt16(MemoryReader& memory, uint32_t address, size_t count) {
    // Keeps the low 16 bits: 0x00012345 gives 0x2345, and 0x0000FFFF gives −1.
    return int16_t(ReadFourBytes(memory, address, count) & 0xFFFF);
}

int32_t ReadInt32(MemoryReader& memory, uint32_t address, size_t count) {
    return int32_t(ReadFourBytes(memory, address, count));
}

float ReadSingle(MemoryReader& memory, uint32_t address, size_t count) {
    const uint32_t bits = ReadFourBytes(memory, address, count);
    float value;
    // The four bytes are taken as the float's bit pattern, not converted as an integer.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double ReadDouble(MemoryReader& memory, uint32_t address, size_t) {
    uint8_t buffer[8] = {};
    // After a partial read, the unread bytes stay zero in the value.
    if (memory.Read(address, buffer, sizeof buffer) < 1) return 0;
    double value;
    std::memcpy(&value, buffer, sizeof value);
    return value;
}

}  // namespace trelvo::readers
