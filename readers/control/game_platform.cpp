/*
 * Win32 versions of the game platform calls: find the game window by its exact title, get its
 * process id, open and close that process, and give a memory reader for it.
 */
#include "readers/control/game_platform.h"

namespace trelvo::readers {

uintptr_t Win32GamePlatform::FindGameWindow(const char* title) {
    return reinterpret_cast<uintptr_t>(FindWindowA(nullptr, title));
}

uint32_t Win32GamePlatform::WindowProcessId(uintptr_t window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &processId);
    return processId;
}

uintptr_t Win32GamePlatform::OpenGameProcess(uint32_t processId) {
    return reinterpret_cast<uintptr_t>(OpenProcess(kGameProcessAccess, FALSE, processId));
}

void Win32GamePlatform::CloseGameProcess(uintptr_t process) { CloseHandle(reinterpret_cast<HANDLE>(process)); }

MemoryReader& Win32GamePlatform::MemoryOf(uintptr_t process) {
    // The stored reader is replaced on each call, so the returned reference always follows the
    // latest process passed in.
    memory_ = ProcessMemoryReader(reinterpret_cast<HANDLE>(process));
    return memory_;
}

}  // namespace trelvo::readers
