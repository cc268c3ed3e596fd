/*
 * Wraps a Win32 timer on a hidden message-only window and calls a stored callback on each tick.
 * The constructor registers the window class, creates the window and installs WindowProc, which
 * finds the object through GWLP_USERDATA. Set starts or stops timer 1. The destructor clears that
 * pointer before destroying the window, so no late message reaches a destroyed object.
 */
#include "timer_window.h"

#include "dll_module.h"

namespace trelvo::readers {
namespace {

constexpr wchar_t kClassName[] = L"TrelvoLoggerTimer";
constexpr UINT_PTR kTimerId = 1;

void RegisterTimerClass() {
    WNDCLASSW wc{};
    // Registration is skipped when the class already exists, so several timers in one module share
    // it.
    if (GetClassInfoW(ModuleInstance(), kClassName, &wc)) return;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kClassName;
    RegisterClassW(&wc);
}

}  // namespace

TimerWindow::TimerWindow(std::function<void()> onTick) : onTick_(std::move(onTick)) {
    RegisterTimerClass();
    // HWND_MESSAGE makes the window message-only: it is never shown, but WM_TIMER still reaches it
    // through the creating thread's message loop.
    window_ = CreateWindowExW(0, kClassName, L"Timer1", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(),
                              nullptr);
    if (!window_) return;
    // The object pointer is stored before the procedure is swapped in, so every message WindowProc
    // handles finds its object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
}

TimerWindow::~TimerWindow() {
    if (!window_) return;
    KillTimer(window_, kTimerId);
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void TimerWindow::Set(bool enabled, int interval) {
    if (!window_) return;
    // SetTimer on an id that is already running resets it, so a new interval takes effect without
    // killing the timer first.
    if (enabled && interval > 0)
        SetTimer(window_, kTimerId, UINT(interval), nullptr);
    else
        KillTimer(window_, kTimerId);
}

LRESULT CALLBACK TimerWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TimerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_TIMER:
        if (self) return self->OnTimer(wParam);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TimerWindow::OnTimer(WPARAM id) {
    if (id == kTimerId) onTick_();
    return 0;
}

}  // namespace trelvo::readers
