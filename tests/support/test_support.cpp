/*
 * Test helpers for a Windows build: folder paths from TRELVO_BUILD_DIR and TRELVO_SOURCE_DIR_W
 * with slashes turned to backslashes, small file helpers, and 33-byte reports read back from a
 * capture file. TempDir, ScopedEnv and ScopedInstallLocation each record or create state in their
 * constructor and undo it in their destructor, so a test leaves no folder, variable or HKLM value
 * behind. Process owns one child's process handle and closes it in Kill, which the destructor and
 * move assignment both call. Each wait with a timeout goes through Scaled, so TRELVO_TIME_SCALE
 * stretches all of them alike.
 */
#include "tests/support/test_support.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/install_location.h"
#include "common/win_handle.h"
#include "tests/support/time_scale.h"

namespace trelvo::test {
namespace {

std::string Backslashes(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

}  // namespace

std::string BuildDir() { return Backslashes(TRELVO_BUILD_DIR); }
std::string DistDir() { return BuildDir() + "\\dist"; }
std::string VirtualDisplayDir() { return BuildDir() + "\\virtual-display"; }
std::string SimDir() { return BuildDir() + "\\sim"; }
std::string SourceDir() { return Backslashes(TRELVO_SOURCE_DIR_W); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    // Avoids a doubled separator when the folder already ends in one, as GetTempPathA's result
    // does: "C:\Temp\" and "x" give "C:\Temp\x".
    if (!folder.empty() && folder.back() == '\\') return folder + name;
    return folder + "\\" + name;
}

bool FileExists(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    // A directory counts as not existing.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A fatal gtest failure here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string ReadTextFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void CopyFileOrFail(const std::string& from, const std::string& to) {
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << "copy " << from << " -> " << to << " failed: "
                                                            << GetLastError();
}

TempDir::TempDir() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The counter is shared by all instances, and the process id keeps names apart between test
    // programs running at once; a name whose directory cannot be created is skipped for the next
    // number.
    static LONG counter = 0;
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "trelvo-%lu-%ld", GetCurrentProcessId(), InterlockedIncrement(&counter));
        path_ = JoinPath(base, name);
        if (CreateDirectoryA(path_.c_str(), nullptr)) break;
    }
}

TempDir::~TempDir() {
    // SHFileOperation wants a double-NUL-terminated list.
    std::string from = path_ + '\0';
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // No confirmation, error dialog or progress window, so destruction never waits on the user.
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationA(&op);
}

Report MakeReport(uint8_t digit, uint8_t leds) {
    Report r{};
    // Byte 0 stays zero and bytes 4 to 32 stay zero; Describe calls any report that differs in
    // these, or in byte 1, malformed.
    r[1] = 1;
    r[2] = digit;
    r[3] = leds;
    return r;
}

std::vector<Report> ReadCapture(const std::string& path) {
    std::string bytes = ReadTextFile(path);
    // A trailing partial record is dropped: 70 bytes give 2 reports and the last 4 bytes are
    // ignored.
    std::vector<Report> reports(bytes.size() / 33);
    for (size_t i = 0; i < reports.size(); ++i)
        for (size_t j = 0; j < 33; ++j) reports[i][j] = uint8_t(bytes[i * 33 + j]);
    return reports;
}

std::string Describe(const Report& r) {
    std::ostringstream s;
    s << "digit " << int(r[2]) << ", " << int(r[3]) << " LEDs";
    for (size_t i = 4; i < r.size(); ++i)
        if (r[i] || r[0] || r[1] != 1) {
            s << " (malformed)";
            break;
        }
    return s.str();
}

std::vector<Report> StartupSweep() {
    const uint8_t codes[11] = {114, 110, 45, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<Report> sweep;
    // The k-th code goes with k+1 LEDs, 1 through 11, and the blank report follows, for 12 reports
    // in all.
    for (uint8_t k = 0; k < 11; ++k) sweep.push_back(MakeReport(codes[k], k + 1));
    sweep.push_back(MakeReport(32, 0));
    return sweep;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
    char buffer[4096];
    DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // Zero means unset or empty, and a value too long for the buffer also counts as absent; either
    // way the destructor removes the variable.
    had_ = n > 0 && n < sizeof buffer;
    if (had_) old_.assign(buffer, n);
    SetEnvironmentVariableA(name, value.c_str());
}

// A null value deletes the variable.
ScopedEnv::~ScopedEnv() { SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr); }

// Runs before any change, so the destructor restores the value as it was; had_ stays false when
// there was none.
void ScopedInstallLocation::Save() {
    if (auto v = ReadInstallLocation()) {
        had_ = true;
        old_ = *v;
    }
}

ScopedInstallLocation::ScopedInstallLocation(const std::string& value) {
    Save();
    UniqueKey key;
    LONG created = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallLocationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                   key.put(), nullptr);
    EXPECT_EQ(created, ERROR_SUCCESS);
    // The size counts the terminating NUL, as REG_SZ data includes it.
    RegSetValueExA(key.get(), kInstallLocationValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD(value.size() + 1));
}

ScopedInstallLocation::ScopedInstallLocation() {
    Save();
    UniqueKey key;
    // When the key is missing there is no value to delete.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallLocationKey, 0, KEY_SET_VALUE, key.put()) == ERROR_SUCCESS)
        RegDeleteValueA(key.get(), kInstallLocationValue);
}

ScopedInstallLocation::~ScopedInstallLocation() {
    UniqueKey key;
    // The key is created if a test removed it; if that fails nothing is restored.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kInstallLocationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS)
        return;
    if (had_)
        RegSetValueExA(key.get(), kInstallLocationValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                       DWORD(old_.size() + 1));
    else
        RegDeleteValueA(key.get(), kInstallLocationValue);
}

Process::Process(const std::string& commandLine, const std::string& workingDir, WORD showWindow) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = showWindow;
    // CreateProcessA may write into its command-line buffer, so it gets a writable copy.
    std::string cmd = commandLine;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingDir.empty() ? nullptr : workingDir.c_str(), &si, &info_)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
        // Cleared so started() is false and Kill does nothing.
        info_ = {};
        return;
    }
    // Only the process handle is kept.
    CloseHandle(info_.hThread);
    info_.hThread = nullptr;
}

// The source is zeroed so its destructor closes nothing.
Process::Process(Process&& o) noexcept : info_(std::exchange(o.info_, {})) {}

Process& Process::operator=(Process&& o) noexcept {
    if (this != &o) {
        Kill();
        info_ = std::exchange(o.info_, {});
    }
    return *this;
}

Process::~Process() { Kill(); }

DWORD Scaled(DWORD ms) {
    // Read once on first use; with a scale of 3, Wait(20000) waits up to 60000 ms.
    static const DWORD scale = TimeScale();
    return ms * scale;
}

bool Process::Wait(DWORD ms) {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, Scaled(ms)) == WAIT_OBJECT_0;
}

bool Process::Running() { return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

DWORD Process::ExitCode() {
    // STILL_ACTIVE also comes back when there is no process.
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void Process::Kill() {
    if (!info_.hProcess) return;
    if (Running()) {
        TerminateProcess(info_.hProcess, 1);
        // Termination is not immediate, so the handle is closed only after the process ends or the
        // scaled 5 s pass.
        WaitForSingleObject(info_.hProcess, Scaled(5000));
    }
    CloseHandle(info_.hProcess);
    info_ = {};
}

bool RegisterReaderControls() {
    bool registered = true;
    // A failing control does not stop the others, so one run reports every problem.
    for (const char* ocx : {"Gtr2Logger.ocx", "GtrLogger.ocx", "GtlLogger.ocx"}) {
        const std::string path = JoinPath(DistDir(), ocx);
        if (!FileExists(path)) {
            ADD_FAILURE() << path << " is missing: the panel has no such reader control to host";
            registered = false;
            continue;
        }
        Process regsvr("regsvr32 /s \"" + path + "\"", DistDir());
        if (!regsvr.Wait(20000)) {
            ADD_FAILURE() << "regsvr32 " << path << " did not finish";
            registered = false;
        } else if (DWORD code = regsvr.ExitCode(); code != 0) {
            ADD_FAILURE() << "regsvr32 " << path << " failed with exit code " << code;
            registered = false;
        }
    }
    return registered;
}

bool WaitUntil(const std::function<bool()>& cond, DWORD ms) {
    ms = Scaled(ms);
    DWORD start = GetTickCount();
    for (;;) {
        if (cond()) return true;
        // Unsigned subtraction stays right across the tick counter's wrap; cond is tested before
        // the time check, so a zero wait still tests it once.
        if (GetTickCount() - start >= ms) return false;
        Sleep(20);
    }
}

HWND WaitForWindow(const char* title, DWORD ms, const char* className) {
    HWND found = nullptr;
    // The result of WaitUntil is not needed: found holds the last lookup, null on timeout; a null
    // className matches any class.
    WaitUntil([&] { return (found = FindWindowA(className, title)) != nullptr; }, ms);
    return found;
}

}  // namespace trelvo::test
