/*
 * Runs a simulated game as a child process from SimDir, finds its window by title, and writes into
 * its memory through the process handle. The constructor reports problems as test failures rather
 * than throwing, so tests check ready() before going on. Kill ends the process and waits for the
 * window to go, and the destructor calls it.
 */
#include "tests/support/games_support.h"

#include <gtest/gtest.h>

namespace trelvo::test {

SimGame::SimGame(const SimGameInfo& game, const std::string& options, WORD show) : game_(game) {
    // A window that already has this title could be found instead of the new game's, so that is
    // reported first.
    if (FindWindowA(nullptr, game.title)) ADD_FAILURE() << "a window titled " << game.title << " exists already";
    std::string commandLine = "\"" + JoinPath(SimDir(), game.exe) + "\"";
    if (!options.empty()) commandLine += " " + options;
    process_ = Process(commandLine, SimDir(), show);
    if (!process_.started()) return;
    // Polls for up to 10 s until the window appears or the process ends, storing any window found
    // in window_.
    WaitUntil([&] { return (window_ = FindWindowA(nullptr, game.title)) != nullptr || !process_.Running(); }, 10000);
    if (window_) return;
    if (process_.Running()) {
        ADD_FAILURE() << game.exe << " shows no window titled " << game.title;
    } else {
        ADD_FAILURE() << game.exe << " ended with exit code " << process_.ExitCode() << " (2: bad option, 3: memory not covered)";
    }
}

bool SimGame::Write(uint32_t address, const void* bytes, size_t count) {
    if (!process_.started()) return false;
    SIZE_T written = 0;
    // A partial write counts as a failure.
    return WriteProcessMemory(process_.handle(), reinterpret_cast<LPVOID>(uintptr_t(address)), bytes, count, &written) &&
           written == count;
}

void SimGame::Kill() {
    if (!process_.started()) return;
    process_.Kill();
    // Waits up to 5 s so that a later SimGame's check for an existing window, or a later OpenGame,
    // does not find this game's window.
    WaitUntil([&] { return FindWindowA(nullptr, game_.title) == nullptr; }, 5000);
    window_ = nullptr;
}

}  // namespace trelvo::test
