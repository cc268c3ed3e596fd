#pragma once
// The shell's game platform bound to the real window and process calls.
#include "readers/control/logger_shell.h"
#include "readers/record/process_memory_reader.h"

namespace trelvo::readers {

class Win32GamePlatform : public GamePlatform {
public:
    uintptr_t FindGameWindow(const char* title) override;
    uint32_t WindowProcessId(uintptr_t window) override;
    uintptr_t OpenGameProcess(uint32_t processId) override;
    void CloseGameProcess(uintptr_t process) override;
    MemoryReader& MemoryOf(uintptr_t process) override;

private:
    ProcessMemoryReader memory_{nullptr};
};

}  // namespace trelvo::readers
