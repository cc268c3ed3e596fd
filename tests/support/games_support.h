#pragma once
// The simulated games from a test's side (see sim/games/sim_game.h): start
// one, find its window, write values into its memory the way the game would
// hold them, end it.
#include <windows.h>

#include <cstdint>
#include <string>

#include "tests/support/test_support.h"

namespace trelvo::test {

struct SimGameInfo {
    const char* exe;
    const char* title;  // the game window's exact title
};
inline constexpr SimGameInfo kSimGtr2{"GTR2.exe", "GTR2"};
inline constexpr SimGameInfo kSimGtr{"GTR.exe", "GTR"};
inline constexpr SimGameInfo kSimGtl{"GTL.exe", "GT Legends"};

class SimGame {
public:
    // Starts the game from SimDir() with key=value options and waits up to
    // 10 s for its window; a failure to start is a test failure that names
    // the game's exit code.
    explicit SimGame(const SimGameInfo& game, const std::string& options = "", WORD show = SW_SHOWNOACTIVATE);
    ~SimGame() { Kill(); }
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    bool ready() const { return window_ != nullptr; }
    HWND window() const { return window_; }
    DWORD pid() const { return process_.pid(); }

    // WriteProcessMemory into the running game; false when it fails.
    bool Write(uint32_t address, const void* bytes, size_t count);
    bool WriteByte(uint32_t address, uint8_t value) { return Write(address, &value, sizeof value); }
    bool WriteInt32(uint32_t address, int32_t value) { return Write(address, &value, sizeof value); }
    bool WriteSingle(uint32_t address, float value) { return Write(address, &value, sizeof value); }
    bool WriteDouble(uint32_t address, double value) { return Write(address, &value, sizeof value); }
    // The text and a closing NUL.
    bool WriteText(uint32_t address, const std::string& text) { return Write(address, text.c_str(), text.size() + 1); }

    // Ends the game and waits until its window is gone.
    void Kill();

private:
    SimGameInfo game_;
    Process process_;
    HWND window_ = nullptr;
};

}  // namespace trelvo::test
