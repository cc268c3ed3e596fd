#pragma once
// Drives the folder windows from the test's thread: each window is shown on
// a thread of its own and found, read and clicked through its controls.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace trelvo::test {

// Runs body on a thread of its own, which owns the windows it shows.
class UiThread {
public:
    explicit UiThread(std::function<void()> body);
    ~UiThread() { Join(); }
    DWORD id();
    bool Finished();  // waits up to 10 s
    void Join();      // closes what is left open after 10 s, as a failure

private:
    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// The visible top-level window of a thread with this class (and title), waiting up to 10 s.
HWND WaitForThreadWindow(DWORD threadId, const char* className, const char* title = nullptr);

std::string TextOf(HWND w);
std::string ItemText(HWND w, int id);
void SetItemText(HWND w, int id, const std::string& text);
void Click(HWND w, int id);  // BM_CLICK, returns when the click is handled
void TitleBarClose(HWND w);
// The text of a message box: its static controls that hold text.
std::string MessageBoxText(HWND box);

// The folder picker, scripted for the test's duration.
struct PickerScript {
    std::string answer;
    std::string title;
    HWND owner = nullptr;
    int calls = 0;
};
class ScopedPicker {
public:
    ScopedPicker();
    ~ScopedPicker();
    ScopedPicker(const ScopedPicker&) = delete;
    ScopedPicker& operator=(const ScopedPicker&) = delete;
    static PickerScript script;
};

}  // namespace trelvo::test
