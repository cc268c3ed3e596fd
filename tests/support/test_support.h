#pragma once
// What tests share: where the build put things, temporary install folders,
// the virtual display's capture file, child processes, the registry value.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace trelvo::test {

// Folders of this build, with backslashes and no trailing separator.
std::string BuildDir();
std::string DistDir();            // the install folder: the deliverables
std::string VirtualDisplayDir();  // Trelvo.dll bound to the virtual display
std::string SimDir();             // the simulated games
std::string SourceDir();

std::string JoinPath(const std::string& folder, const std::string& name);
bool FileExists(const std::string& path);
void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);
void CopyFileOrFail(const std::string& from, const std::string& to);

// A fresh folder under the prefix's temporary folder, removed with all it holds.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return JoinPath(path_, name); }

private:
    std::string path_;
};

using Report = std::array<uint8_t, 33>;
// A full report as the device library builds it.
Report MakeReport(uint8_t digit, uint8_t leds);
std::vector<Report> ReadCapture(const std::string& path);
// Describes a report for failure messages: "digit 3, 5 LEDs".
std::string Describe(const Report& r);
// The start-up sweep of Initalize followed by its blank report.
std::vector<Report> StartupSweep();

// Sets an environment variable for this process and its children, restoring
// the old value on destruction.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();

private:
    std::string name_;
    std::string old_;
    bool had_;
};

// HKLM "Software\Morvane\Trelvo" value "Location"; restored on destruction.
class ScopedInstallLocation {
public:
    explicit ScopedInstallLocation(const std::string& value);
    ScopedInstallLocation();  // value removed
    ~ScopedInstallLocation();

private:
    void Save();
    std::string old_;
    bool had_ = false;
};

// A child process, terminated on destruction if it still runs.
class Process {
public:
    Process() = default;
    Process(const std::string& commandLine, const std::string& workingDir, WORD showWindow = SW_SHOWNORMAL);
    Process(Process&& o) noexcept;
    Process& operator=(Process&& o) noexcept;
    ~Process();

    bool started() const { return info_.hProcess != nullptr; }
    DWORD pid() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }
    bool Wait(DWORD ms);  // true when it ended within ms (scaled)
    bool Running();
    DWORD ExitCode();
    void Kill();

private:
    PROCESS_INFORMATION info_{};
};

// The three reader controls of the install folder registered with regsvr32,
// as an installer registers them. A control missing, or one regsvr32 does not
// register, fails the test with its path; true when all three are registered.
bool RegisterReaderControls();

// A wait of ms on a machine as fast as the one the tests were written on,
// stretched by TRELVO_TIME_SCALE where everything runs slower (an emulated
// machine). Every wait below takes its ms through this.
DWORD Scaled(DWORD ms);

// Polls cond every 20 ms until it holds or ms (scaled) pass.
bool WaitUntil(const std::function<bool()>& cond, DWORD ms);
// The top-level window with this exact title, waiting up to ms (scaled).
HWND WaitForWindow(const char* title, DWORD ms, const char* className = nullptr);

}  // namespace trelvo::test
