#pragma once
// The game's address space through an opened process handle.
#include <windows.h>

#include "readers/core/memory_reader.h"

namespace trelvo::readers {

class ProcessMemory : public MemoryReader {
public:
    void Bind(HANDLE process) { process_ = process; }
    size_t Read(uint32_t address, void* buffer, size_t count) override;

private:
    HANDLE process_ = nullptr;
};

}  // namespace trelvo::readers
