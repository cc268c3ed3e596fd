#pragma once
// The reader controls' read routines: one read of the game's memory each,
// with the widths and nothing-read values every builder relies on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "readers/core/memory_reader.h"

namespace trelvo::readers {

// count bytes as text in the ANSI code page, NUL bytes included; a buffer of
// spaces takes what a partial read leaves; nothing read gives one NUL.
std::wstring ReadString(MemoryReader& memory, uint32_t address, size_t count);
// count 1: the byte (0-255); count 4: the low half of a 32-bit value.
int16_t ReadInt16(MemoryReader& memory, uint32_t address, size_t count);
int32_t ReadInt32(MemoryReader& memory, uint32_t address, size_t count);
float ReadSingle(MemoryReader& memory, uint32_t address, size_t count);
// Always 8 bytes, whatever count says.
double ReadDouble(MemoryReader& memory, uint32_t address, size_t count = 8);

}  // namespace trelvo::readers
