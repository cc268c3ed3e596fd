#pragma once
// Timer1: the control's tick source, a hidden message-only window on the
// host's thread, so that ticks come whether or not the face is shown.
#include <windows.h>

#include <functional>

namespace trelvo::readers {

class TimerWindow {
public:
    explicit TimerWindow(std::function<void()> onTick);
    ~TimerWindow();
    TimerWindow(const TimerWindow&) = delete;
    TimerWindow& operator=(const TimerWindow&) = delete;

    // An interval of 0 or below leaves the timer idle.
    void Set(bool enabled, int interval);
    bool Created() const { return window_ != nullptr; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnTimer(WPARAM id);

    std::function<void()> onTick_;
    HWND window_ = nullptr;
};

}  // namespace trelvo::readers
