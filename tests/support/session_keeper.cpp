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
    if (!GetDesktopWindow()) return 1;
    std::puts("ready");
    std::fflush(stdout);
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    }
    return 0;
}
