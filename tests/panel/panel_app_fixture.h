/*
 * Starts the panel executable as its own process in a temporary folder, with an ini built from the
 * installed one and, when asked, the virtual display library whose capture file the tests read
 * back. PanelTest::Launch copies the files, sets the capture variable and install location, starts
 * the process and waits for the main window. Start then also waits for the start-up reports to
 * reach the capture file and for the splash to close. The helper methods drive the window with the
 * same messages a click, menu choice, tray callback or slider drag sends. The free functions read
 * back ini keys and control state.
 */
#pragma once
// The real Trelvo.exe under Wine, from a fresh install folder with the
// virtual display, driven by window messages as the user's clicks arrive.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>

#include "resource_ids.h"
#include "tests/support/test_support.h"

namespace trelvo::test {

inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Width in pixels that ClickTab assumes for each tab; page 2 is hit at x = 64 + 32 = 96, the
// middle of the second tab.
inline constexpr int kTabWidth = 64;

// Read again on every call, so each test starts from the shipped file's text.
inline std::string DefaultIni() { return ReadTextFile(DistDir() + "\\Trelvo.ini"); }

// The installation's file with some [Setup] lines replaced.
inline std::string IniWith(const std::string& setupLines) {
    // Expects a [Setup] section followed by another section header; the text between them is
    // rebuilt and the rest is kept as it is.
    std::string ini = DefaultIni();
    size_t at = ini.find("[Setup]");
    size_t end = ini.find("\n[", at + 1);
    std::string setup = ini.substr(at, end - at);
    std::string replaced = "[Setup]\r\n";
    // Skips the header line itself, since replaced already starts with it.
    size_t lineStart = setup.find('\n') + 1;
    while (lineStart < setup.size()) {
        size_t lineEnd = setup.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = setup.size();
        // Lines are split at '\n' only, so a kept line still ends with its '\r'.
        std::string line = setup.substr(lineStart, lineEnd - lineStart);
        std::string key = line.substr(0, line.find('='));
        // An old line is kept only if its key is not given again, so "Invert=128" drops the file's
        // Invert line and keeps Name, Stall and the others; blank lines have an empty key and are
        // dropped.
        if (!key.empty() && setupLines.find(key + "=") == std::string::npos) replaced += line + "\n";
        lineStart = lineEnd + 1;
    }
    // The new lines go last in the section, and the CRLF after them keeps the next "[" header on
    // its own line.
    return ini.substr(0, at) + replaced + setupLines + "\r\n" + ini.substr(end);
}

inline std::string Key(const std::string& ini, const char* section, const char* key) {
    char buffer[256] = {};
    // "<missing>" lets a test tell an absent key from an empty one; values over 255 characters
    // come back cut short.
    GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, ini.c_str());
    return buffer;
}

// Once per test program; after a failure the next test tries again.
inline void RegisterControls() {
    static bool done = false;
    // A static flag, so the registration is shared by every test in the program.
    if (!done) done = RegisterReaderControls();
}

// Tests the control's own WS_VISIBLE bit rather than calling IsWindowVisible, so a control counts
// as shown while the main window is still hidden; a null handle gives false.
inline bool Styled(HWND w) { return w && (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }

inline std::string Text(HWND w) {
    char buffer[256] = {};
    // WM_GETTEXT is answered by the panel's thread, so the reply also shows that every message
    // queued before it has been handled.
    SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

class PanelTest : public ::testing::Test {
protected:
    // The panel from a fresh install folder; without the device library when
    // withDisplay is false.
    void Launch(const std::string& ini, bool withDisplay) {
        RegisterControls();
        CopyFileOrFail(DistDir() + "\\Trelvo.exe", dir_ / "Trelvo.exe");
        if (withDisplay) CopyFileOrFail(VirtualDisplayDir() + "\\Trelvo.dll", dir_ / "Trelvo.dll");
        WriteTextFile(ini_, ini);
        // Names the capture file that the virtual display library writes its reports to.
        env_ = std::make_unique<ScopedEnv>("TRELVO_VIRTUAL_DISPLAY", capture_);
        location_ = std::make_unique<ScopedInstallLocation>(dir_.path() + "\\");
        panel_ = Process("\"" + (dir_ / "Trelvo.exe") + "\"", dir_.path());
        // An ASSERT here returns only from Launch, so callers must check HasFatalFailure before
        // they go on, as Start does.
        ASSERT_TRUE(panel_.started());
        main_ = WaitForWindow("Morvane", 15000, "TrelvoForm1");
        ASSERT_NE(main_, nullptr);
    }

    void Start(const std::string& ini = DefaultIni()) {
        Launch(ini, true);
        if (HasFatalFailure()) return;
        // Start-up ends with the invert state sent after the sweep.
        ASSERT_TRUE(WaitUntil([&] { return ReadCapture(capture_).size() >= StartupSweep().size() + 1; }, 15000));
        ASSERT_TRUE(WaitUntil([&] { return FindWindowA("TrelvoSplash", nullptr) == nullptr; }, 5000));
    }

    HWND Item(int id) const { return GetDlgItem(main_, id); }
    // Carries BN_CLICKED and the control's handle, as a real button click does.
    void Command(int id) { SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
    // Notification code 0 and no handle are what a menu choice sends.
    void MenuCommand(int id) { SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // The tray callback arrives as WM_MOUSEMOVE with the mouse message in the low word of lParam;
    // here it is a double-click.
    void ShowFromTray() { SendMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONDBLCLK, 0)); }
    void ClickTab(int page) {
        HWND tab = Item(IDC_TABSTRIP1);
        // The click lands mid-tab, 10 pixels down: page 3 gives x = 2 * 64 + 32 = 160.
        LPARAM at = MAKELPARAM((page - 1) * kTabWidth + kTabWidth / 2, 10);
        SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(tab, WM_LBUTTONUP, 0, at);
    }
    void MoveSlider(int index, int value) {
        HWND slider = Item(IDC_SLIDER1_0 + index);
        // The control's position is set first, so it agrees with the value carried by the
        // WM_VSCROLL notification sent next.
        SendMessageA(slider, TBM_SETPOS, TRUE, value);
        SendMessageA(main_, WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, value), reinterpret_cast<LPARAM>(slider));
    }
    void Exit() {
        // Posted, not sent, so the test does not block on a process that is ending; Wait then
        // gives it 15 seconds.
        PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_FILE_EXIT, 0), 0);
        ASSERT_TRUE(panel_.Wait(15000));
    }

    // Declared first, so ini_ and capture_ are built from an existing folder.
    TempDir dir_;
    std::string ini_ = dir_ / "Trelvo.ini";
    std::string capture_ = dir_ / "capture.bin";
    // Created only in Launch and kept for the life of the fixture.
    std::unique_ptr<ScopedEnv> env_;
    std::unique_ptr<ScopedInstallLocation> location_;
    Process panel_;
    HWND main_ = nullptr;
};

}  // namespace trelvo::test
