#pragma once
// The reader control's rules without COM or windows: the tick, AttachCheck
// with its debounce and grace counts, the captions, the property setters.
#include <cstdint>
#include <memory>
#include <string>

#include "readers/core/memory_reader.h"
#include "readers/core/record_builder.h"

namespace trelvo::readers {

// The game's window and process as the shell reaches them.
class GamePlatform {
public:
    virtual ~GamePlatform() = default;
    // The top-level window with exactly this title; 0 when there is none.
    virtual uintptr_t FindGameWindow(const char* title) = 0;
    virtual uint32_t WindowProcessId(uintptr_t window) = 0;
    // OpenProcess with kGameProcessAccess, no inheritance; 0 on failure.
    virtual uintptr_t OpenGameProcess(uint32_t processId) = 0;
    virtual void CloseGameProcess(uintptr_t process) = 0;
    // The game's memory through this process handle (0: every read fails).
    virtual MemoryReader& MemoryOf(uintptr_t process) = 0;
};

// What the shell tells the control around it.
class ShellEvents {
public:
    virtual ~ShellEvents() = default;
    virtual void CaptionChanged(const std::string& caption) = 0;
    virtual void TimerChanged(bool enabled, int32_t interval) = 0;
    virtual void PropertyChanged(const char* name) = 0;
    virtual void DataArrival(const std::wstring& data, int32_t size, bool error) = 0;
};

struct ShellIdentity {
    const char* windowTitle;
    const char* notFoundCaption;
};

inline constexpr uint32_t kGameProcessAccess = 0x1F0FFF;
inline constexpr int16_t kDefaultScanTime = 50;
inline constexpr bool kDefaultRun = false;
inline constexpr wchar_t kDefaultGameVer[] = L"1.1.0.0";
inline constexpr wchar_t kOlderGameVer[] = L"1.0.0.0";

inline constexpr char kCaptionDisabled[] = "DISABLED";
inline constexpr char kCaptionScanning[] = "SCANNING";
inline constexpr char kCaptionLogging[] = "LOGGING DATA";

// Ticks that must find the window before the first record, and grace ticks
// without it before the control lets go of the game.
inline constexpr int16_t kWaitingTicks = 5;
inline constexpr int16_t kGraceTicks = 3;

class LoggerShell {
public:
    LoggerShell(ShellIdentity identity, GamePlatform& platform, ShellEvents& events,
                std::unique_ptr<RecordBuilder> builder);
    ~LoggerShell();  // closes a process handle that is still open
    LoggerShell(const LoggerShell&) = delete;
    LoggerShell& operator=(const LoggerShell&) = delete;

    // A new instance with no stored properties.
    void InitProperties();

    int16_t ScanTime() const { return int16_t(interval_); }
    void PutScanTime(int16_t newScanTime);
    bool Run() const { return timerEnabled_; }
    void PutRun(bool newRun);
    const std::wstring& GameVer() const { return gameVer_; }
    void PutGameVer(const std::wstring& newGameVer);

    // One timer tick: exactly one DataArrival.
    void Tick();
    bool AttachCheck();

    const std::string& Caption() const { return caption_; }
    int32_t Interval() const { return interval_; }
    bool Attached() const { return attached_; }
    bool HandleClosed() const { return handleClosed_; }
    int16_t AttachCounter() const { return attachCounter_; }
    uintptr_t ProcessHandle() const { return processHandle_; }

private:
    void SetCaption(const std::string& caption);
    void CloseProcessHandle();

    ShellIdentity identity_;
    GamePlatform& platform_;
    ShellEvents& events_;
    std::unique_ptr<RecordBuilder> builder_;

    bool timerEnabled_ = false;
    int32_t interval_ = kDefaultScanTime;
    std::string caption_ = kCaptionDisabled;

    uintptr_t windowHandle_ = 0;
    uint32_t processId_ = 0;
    uintptr_t processHandle_ = 0;
    bool attached_ = false;
    bool handleClosed_ = true;
    int16_t attachCounter_ = 0;
    PendingRecord record_;
    std::wstring gameVer_ = kDefaultGameVer;
};

}  // namespace trelvo::readers
