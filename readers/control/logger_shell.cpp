/*
 * Keeps the reader's rules behind the control. Run and ScanTime drive a timer through ShellEvents,
 * and each Tick looks for the game window, opens its process once per attachment and has the
 * builder fill a record from that process's memory for DataArrival. AttachCheck waits
 * kWaitingTicks before attaching and keeps attachment for kGraceTicks after the window vanishes,
 * with one shared attachCounter_.
 */
#include "readers/control/logger_shell.h"

#include <utility>

namespace trelvo::readers {

LoggerShell::LoggerShell(ShellIdentity identity, GamePlatform& platform, ShellEvents& events,
                         std::unique_ptr<RecordBuilder> builder)
    : identity_(identity), platform_(platform), events_(events), builder_(std::move(builder)) {}

// The host switches Run off before it lets the control go; should it not, the
// game's process handle is still not left open.
LoggerShell::~LoggerShell() { CloseProcessHandle(); }

void LoggerShell::InitProperties() {
    timerEnabled_ = false;
    interval_ = kDefaultScanTime;
    events_.TimerChanged(timerEnabled_, interval_);
    attached_ = false;
    CloseProcessHandle();
    SetCaption(kCaptionDisabled);
}

void LoggerShell::PutScanTime(int16_t newScanTime) {
    interval_ = newScanTime;
    events_.TimerChanged(timerEnabled_, interval_);
    events_.PropertyChanged("ScanTime");
}

void LoggerShell::PutRun(bool newRun) {
    if (!timerEnabled_ && newRun) SetCaption(kCaptionScanning);
    if (timerEnabled_ && !newRun) SetCaption(kCaptionDisabled);
    attached_ = false;
    CloseProcessHandle();
    timerEnabled_ = newRun;
    events_.TimerChanged(timerEnabled_, interval_);
    events_.PropertyChanged("Run");
}

void LoggerShell::PutGameVer(const std::wstring& newGameVer) {
    // Only two versions are accepted and any other is ignored; the builder is told only on a real
    // change.
    if (newGameVer != kDefaultGameVer && newGameVer != kOlderGameVer) return;
    if (newGameVer == gameVer_) return;
    gameVer_ = newGameVer;
    builder_->UseGameVer(gameVer_);
}

void LoggerShell::Tick() {
    attached_ = AttachCheck();
    if (!attached_) {
        // Each tick while detached still reports an empty record.
        record_.data.clear();
        record_.size = 0;
        events_.DataArrival(L"", 0, false);
        return;
    }
    builder_->BuildRecord(platform_.MemoryOf(processHandle_), record_);
    events_.DataArrival(record_.data, record_.size, record_.error);
    record_.error = false;
}

bool LoggerShell::AttachCheck() {
    windowHandle_ = platform_.FindGameWindow(identity_.windowTitle);
    if (windowHandle_) {
        // Counts ticks after the window appears before opening the process.
        if (!attached_ && attachCounter_ < kWaitingTicks) {
            ++attachCounter_;
            return false;
        }
        attachCounter_ = 0;
        if (handleClosed_) {
            processId_ = platform_.WindowProcessId(windowHandle_);
            processHandle_ = platform_.OpenGameProcess(processId_);
            if (processHandle_) {
                handleClosed_ = false;
                SetCaption(kCaptionLogging);
            }
        }
        return true;
    }
    // A vanished window is tolerated for a few ticks before the handle is closed.
    if (attached_ && attachCounter_ < kGraceTicks) {
        ++attachCounter_;
        return true;
    }
    attachCounter_ = 0;
    SetCaption(identity_.notFoundCaption);
    CloseProcessHandle();
    return false;
}

void LoggerShell::SetCaption(const std::string& caption) {
    caption_ = caption;
    events_.CaptionChanged(caption_);
}

void LoggerShell::CloseProcessHandle() {
    if (!handleClosed_) platform_.CloseGameProcess(processHandle_);
    handleClosed_ = true;
    processHandle_ = 0;
}

}  // namespace trelvo::readers
