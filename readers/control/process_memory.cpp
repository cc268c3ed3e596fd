#include "readers/control/process_memory.h"

namespace trelvo::readers {

// A failed or partial read reports the bytes that did land; the read
// routines above make their nothing-read values from that count.
size_t ProcessMemory::Read(uint32_t address, void* buffer, size_t count) {
    SIZE_T read = 0;
    ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(uintptr_t(address)), buffer, count, &read);
    return read;
}

}  // namespace trelvo::readers
