#pragma once
// A game's 32-bit address space as the record builders see it: the game's
// process through ReadProcessMemory, or a test's fake.
#include <cstddef>
#include <cstdint>

namespace trelvo::readers {

class MemoryReader {
public:
    virtual ~MemoryReader() = default;
    // One read of count bytes at address into buffer; returns the number of
    // bytes that the read reports (0 when nothing could be read).
    virtual size_t Read(uint32_t address, void* buffer, size_t count) = 0;
};

}  // namespace trelvo::readers
