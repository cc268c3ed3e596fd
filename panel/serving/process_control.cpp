/*
 * Finds processes by executable name, terminates them by name suffix, and starts bridge programs
 * from the panel's own folder. IsProcessRunning goes through the ids from EnumProcesses and
 * compares each executable's base name without regard to case. KillAppByName goes through a
 * Toolhelp snapshot instead and terminates each process whose name matches. PanelFolder and
 * StartMinimised together build a bridge's full path; the start does not wait for the child.
 */
#include "panel/serving/process_control.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>

#include "common/win_handle.h"
#include "panel/serving/serving.h"

namespace trelvo::panel {
namespace {

// Fixed capacities; processes or modules beyond them are not examined.
constexpr DWORD kMaxProcesses = 1024;
constexpr DWORD kMaxModules = 1024;
constexpr DWORD kQueryAndRead = PROCESS_QUERY_INFORMATION | PROCESS_VM_READ;  // 0x410
constexpr WORD kMinimisedActivated = SW_SHOWMINIMIZED;                        // show state 2

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The executable's base name, or empty when the process cannot be looked into.
std::string ExecutableBaseName(DWORD pid) {
    // A process that refuses query and read access yields an empty name and never matches.
    UniqueHandle process(OpenProcess(kQueryAndRead, FALSE, pid));
    if (!process) return {};
    HMODULE modules[kMaxModules] = {};
    DWORD needed = 0;
    if (!EnumProcessModules(process.get(), modules, sizeof modules, &needed)) return {};
    char name[MAX_PATH] = {};
    // The first module listed is the executable, so its base name is the program's file name.
    DWORD length = GetModuleBaseNameA(process.get(), modules[0], name, MAX_PATH);
    // Cut at the first NUL; a failed call returns 0 and gives an empty name.
    return std::string(name, std::min<DWORD>(length, MAX_PATH)).c_str();
}

}  // namespace

bool IsProcessRunning(const std::string& name) {
    const std::string wanted = Upper(name);
    DWORD ids[kMaxProcesses] = {};
    DWORD bytes = 0;
    if (!EnumProcesses(ids, sizeof ids, &bytes)) return false;
    // bytes counts the ids filled in: 400 bytes give 100 processes.
    const DWORD count = std::min<DWORD>(bytes / sizeof(DWORD), kMaxProcesses);
    for (DWORD i = 0; i < count; ++i) {
        std::string baseName = ExecutableBaseName(ids[i]);
        if (baseName.size() == wanted.size() && Upper(baseName) == wanted) return true;
    }
    return false;
}

// "MyLFS.EXE" ends with "lfs.exe" here, so a suffix also matches longer names.
bool EndsWithIgnoringCase(const std::string& processName, const std::string& suffix) {
    if (processName.size() < suffix.size()) return false;
    return Lower(processName.substr(processName.size() - suffix.size())) == Lower(suffix);
}

void KillAppByName(const std::string& name) {
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
        // szExeFile is a fixed array; the name is cut at its first NUL.
        std::string exe = std::string(entry.szExeFile, sizeof entry.szExeFile).c_str();
        if (!EndsWithIgnoringCase(exe, name)) continue;
        UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
        // A process that refuses terminate access is skipped without notice; the others end with
        // exit code 0.
        if (process) TerminateProcess(process.get(), 0);
    }
}

std::string PanelFolder() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The trailing separator is dropped: C:\Panel\panel.exe gives C:\Panel.
    std::string folder(path, std::min<DWORD>(length, MAX_PATH));
    size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

bool StartMinimised(const std::string& folder, const std::string& exe, const std::string& arguments) {
    const std::string program = folder + "\\" + exe;
    // A missing bridge is left alone: the panel goes on serving without it.
    if (GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    // Quoted, so that a folder with blanks still gives the bridge its argument.
    std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = kMinimisedActivated;
    PROCESS_INFORMATION info{};
    // The path is passed on its own as well, so the quoted line only shapes what the child sees;
    // data() gives CreateProcessA the writable buffer it requires.
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return false;
    // Both handles are closed at once, since nothing waits on the child.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

}  // namespace trelvo::panel
