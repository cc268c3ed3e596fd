#pragma once
// The game's process as a MemoryReader: one ReadProcessMemory call per read.
#include <windows.h>

#include "readers/core/memory_reader.h"

namespace trelvo::readers {

class ProcessMemoryReader : public MemoryReader {
public:
    // process is the control's open handle (or null when opening failed:
    // every read then finds nothing); the control keeps and closes it.
    explicit ProcessMemoryReader(HANDLE process) : process_(process) {}

    size_t Read(uint32_t address, void* buffer, size_t count) override;

private:
    HANDLE process_;
};

}  // namespace trelvo::readers
