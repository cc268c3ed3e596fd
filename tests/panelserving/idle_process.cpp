// A stand-in process that only runs: copied under a game's or a bridge's
// name. It notes how it was started in "<its path>.started" and waits to be ended.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    std::string note = std::string(GetCommandLineA()) + "\n" + std::to_string(startup.wShowWindow) + "\n" + directory + "\n";
    std::string notePath = std::string(path) + ".started";
    HANDLE file = CreateFileA(notePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, note.data(), DWORD(note.size()), &written, nullptr);
        CloseHandle(file);
    }
    Sleep(INFINITE);
    return 0;
}
