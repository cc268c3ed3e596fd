/*
 * Reads the game's memory with one ReadProcessMemory call per request and returns the byte count
 * the call reported. With no handle it returns 0 without calling.
 */
#include "readers/record/process_memory_reader.h"

#include <cstdint>

namespace trelvo::readers {

size_t ProcessMemoryReader::Read(uint32_t address, void* buffer, size_t count) {
    SIZE_T read = 0;
    if (!process_) return 0;
    // The 32-bit game address is widened to a pointer. The call's BOOL result is ignored, and only
    // the reported count reaches the caller.
    ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(uintptr_t(address)), buffer, count, &read);
    return read;
}

}  // namespace trelvo::readers
