/*
 * Helpers let a test on its own thread drive windows that another thread owns. UiThread runs a
 * body on a new thread and records that thread's id and its completion in atomics.
 * WaitForThreadWindow polls that thread's top-level windows for a visible match. The text and
 * click helpers reach controls through their dialog ids with synchronous messages. ScopedPicker
 * swaps the panel's folder picker for one that answers from a static script and counts its calls,
 * for as long as the ScopedPicker lives.
 */
#include "tests/panelfolders/window_driver.h"

#include <gtest/gtest.h>

#include "panel/folders/folder_windows.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

// State shared with MatchWindow through the LPARAM; found stays nullptr until a window matches.
struct Search {
    const char* className;
    const char* title;
    HWND found;
};

// Class names compare case-insensitively and titles case-sensitively; a null title matches any
// title. Returning FALSE stops EnumThreadWindows at the first match.
BOOL CALLBACK MatchWindow(HWND w, LPARAM p) {
    auto* s = reinterpret_cast<Search*>(p);
    char cls[64] = {}, text[256] = {};
    GetClassNameA(w, cls, sizeof cls);
    GetWindowTextA(w, text, sizeof text);
    // Hidden windows are skipped even when their class matches.
    if (!IsWindowVisible(w) || lstrcmpiA(cls, s->className) != 0) return TRUE;
    if (s->title && lstrcmpA(text, s->title) != 0) return TRUE;
    s->found = w;
    return FALSE;
}

// Returns PostMessageA's result, so enumeration stops at the first window where posting fails.
BOOL CALLBACK PostClose(HWND w, LPARAM) { return PostMessageA(w, WM_CLOSE, 0, 0); }

// Appends the text of every child whose class is Static, in enumeration order with no separator,
// and never stops early.
BOOL CALLBACK AppendStaticText(HWND child, LPARAM p) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") == 0) *reinterpret_cast<std::string*>(p) += TextOf(child);
    return TRUE;
}

}  // namespace

// threadId_ and finished_ are declared before thread_, so they are initialised before the lambda
// can run and write them.
UiThread::UiThread(std::function<void()> body)
    : thread_([this, body] {
          threadId_ = GetCurrentThreadId();
          body();
          finished_ = true;
      }) {}

// Waits up to 10 s for the new thread to store its id; if it never does, 0 is returned.
DWORD UiThread::id() {
    WaitUntil([&] { return threadId_ != 0; }, 10000);
    return threadId_;
}

bool UiThread::Finished() { return WaitUntil([&] { return finished_.load(); }, 10000); }

// If the body is still running after 10 s, the test gets a nonfatal failure and every top-level
// window of the thread is sent WM_CLOSE. This lets the body return so that join does not hang.
void UiThread::Join() {
    if (!thread_.joinable()) return;
    if (!Finished()) {
        ADD_FAILURE() << "the window did not close";
        EnumThreadWindows(threadId_, PostClose, 0);
    }
    thread_.join();
}

// Each poll enumerates the thread's windows again. On timeout the result is nullptr, because found
// is only set on a match.
HWND WaitForThreadWindow(DWORD threadId, const char* className, const char* title) {
    Search search{className, title, nullptr};
    WaitUntil(
        [&] {
            EnumThreadWindows(threadId, MatchWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        10000);
    return search.found;
}

std::string TextOf(HWND w) {
    char text[1024] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

std::string ItemText(HWND w, int id) { return TextOf(GetDlgItem(w, id)); }

void SetItemText(HWND w, int id, const std::string& text) {
    // SendMessageA returns only after the control has taken the text, so text.c_str() stays valid
    // for the whole call.
    SendMessageA(GetDlgItem(w, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Click(HWND w, int id) { SendMessageA(GetDlgItem(w, id), BM_CLICK, 0, 0); }

void TitleBarClose(HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }

// EnumChildWindows also visits descendants, so every Static under the box adds its text, joined
// with no separator.
std::string MessageBoxText(HWND box) {
    std::string text;
    EnumChildWindows(box, AppendStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// The script is static so that ScriptedPicker, a plain function pointer that captures nothing, can
// reach it.
PickerScript ScopedPicker::script;

namespace {
// Counts the call, keeps the title and owner it was given for the test to check, and answers with
// the scripted folder.
std::string ScriptedPicker(HWND owner, const char* title) {
    PickerScript& s = ScopedPicker::script;
    ++s.calls;
    s.title = title;
    s.owner = owner;
    return s.answer;
}
}  // namespace

ScopedPicker::ScopedPicker() {
    // Resets answer, title, owner and call count so that nothing carries over from an earlier
    // test.
    script = {};
    panel::SetFolderPicker(ScriptedPicker);
}

// Unhooks ScriptedPicker by passing nullptr to SetFolderPicker.
ScopedPicker::~ScopedPicker() { panel::SetFolderPicker(nullptr); }

}  // namespace trelvo::test
