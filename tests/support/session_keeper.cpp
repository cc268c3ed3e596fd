// The first Windows program of a test session (scripts/wine-session), started
// with no output and kept until its input closes. Wine starts its system
// processes and the desktop process (explorer) from whichever program first
// needs them, handing them that program's output; started from a test, they
// would keep the test's output pipe open and ctest would wait for them long
// after the test ended. Started here, they hold nothing, and this program,
// as the desktop's user, keeps them up for the whole session.
#include <windows.h>

#include <cstdio>

int main() {
    // The desktop's first user waits only ten seconds for explorer to make
    // the desktop, then makes a bare one that explorer cannot take over and
    // no window works on. An emulated machine can take longer: explorer is
    // started here and waited for however long it takes.
    char command[MAX_PATH + 32];
    const UINT n = GetSystemDirectoryA(command, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    lstrcatA(command, "\\explorer.exe /desktop");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // none of ours but the error output, as Wine starts it
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION explorer{};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &explorer)) return 1;
    // Fails at once where a desktop is already there and explorer ends.
    WaitForInputIdle(explorer.hProcess, INFINITE);
    CloseHandle(explorer.hThread);
    CloseHandle(explorer.hProcess);
    if (!GetDesktopWindow()) return 1;

    std::puts("ready");
    std::fflush(stdout);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    }
    return 0;
}
