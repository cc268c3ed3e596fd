#pragma once
// The real Trelvo.exe under Wine in a fresh install folder with the virtual
// display, for the serving tests: starting it, reading its main window,
// starting stand-in games.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/serving/process_control.h"
#include "panel/serving/serving.h"
#include "resource_ids.h"
#include "tests/support/test_support.h"

namespace trelvo::panel::test {

using namespace trelvo::test;

inline constexpr int kTabWidth = 66;
inline constexpr DWORD kTicks = 10000;  // a few supervision ticks

inline std::string IdleExe() { return BuildDir() + "\\tests\\panelserving_idle.exe"; }

// The control's own text: across processes GetWindowText would give only the caption.
inline std::string WindowText(HWND w) {
    char buffer[256] = {};
    SendMessageA(w, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

// Reports written after the first `from`, as text for failure messages.
inline std::string DescribeAll(const std::vector<Report>& reports, size_t from = 0) {
    std::string text;
    for (size_t i = from; i < reports.size(); ++i) text += Describe(reports[i]) + "; ";
    return text;
}

// Where needle starts in hay at or after from; npos when it is not there.
inline size_t FindSequence(const std::vector<Report>& hay, const std::vector<Report>& needle, size_t from = 0) {
    for (size_t i = from; i + needle.size() <= hay.size(); ++i)
        if (std::equal(needle.begin(), needle.end(), hay.begin() + i)) return i;
    return std::string::npos;
}

class PanelInstall : public ::testing::Test {
protected:
    // Copies the panel and the given further deliverables into the folder,
    // with the virtual display's Trelvo.dll and the default settings file.
    void Install(const std::vector<std::string>& deliverables = {}) {
        ASSERT_TRUE(RegisterReaderControls());
        CopyFileOrFail(DistDir() + "\\Trelvo.exe", dir_ / "Trelvo.exe");
        CopyFileOrFail(VirtualDisplayDir() + "\\Trelvo.dll", dir_ / "Trelvo.dll");
        for (const std::string& name : deliverables) CopyFileOrFail(DistDir() + "\\" + name, dir_ / name);
        WriteTextFile(dir_ / "Trelvo.ini", ReadTextFile(DistDir() + "\\Trelvo.ini"));
    }

    void StartPanel() {
        env_ = std::make_unique<ScopedEnv>("TRELVO_VIRTUAL_DISPLAY", capture_);
        location_ = std::make_unique<ScopedInstallLocation>(dir_.path() + "\\");
        panel_ = Process("\"" + (dir_ / "Trelvo.exe") + "\"", dir_.path());
        ASSERT_TRUE(panel_.started());
        main_ = WaitForWindow("Morvane", 15000, "TrelvoForm1");
        ASSERT_NE(main_, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return ReadCapture(capture_).size() >= StartupSweep().size() + 1; }, 15000));
        startupReports_ = ReadCapture(capture_).size();
    }

    void TearDown() override {
        if (panel_.started() && panel_.Running()) {
            PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_FILE_EXIT, 0), 0);
            if (!panel_.Wait(10000)) panel_.Kill();
        }
        for (const char* bridge : {"TrelvoLFS.exe", "TrelvoNR03.exe"}) KillAppByName(bridge);
    }

    HWND Item(int id) const { return GetDlgItem(main_, id); }
    int SelectedPage() const { return int(SendMessageA(Item(IDC_TABSTRIP1), TCM_GETCURSEL, 0, 0)) + 1; }
    bool TabsLocked() const { return !IsWindowEnabled(Item(IDC_TABSTRIP1)); }
    std::string LaunchCaption() const { return WindowText(Item(IDC_LAUNCH)); }
    bool Serving() const { return TabsLocked() && LaunchCaption() == "Stop Trelvo"; }
    bool Idle() const { return !TabsLocked() && LaunchCaption() == "Start Trelvo"; }
    std::vector<Report> Capture() const { return ReadCapture(capture_); }

    void Command(int id) {
        SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    }

    // The idle stand-in running under a game's file name.
    Process StartStandIn(const std::string& name) {
        std::string exe = games_ / name;
        CopyFileOrFail(IdleExe(), exe);
        Process process("\"" + exe + "\"", games_.path());
        EXPECT_TRUE(process.started()) << exe;
        EXPECT_TRUE(WaitUntil([&] { return FileExists(exe + ".started"); }, 10000)) << exe;
        return process;
    }

    void ClickTab(int page) {
        HWND tab = Item(IDC_TABSTRIP1);
        LPARAM at = MAKELPARAM((page - 1) * kTabWidth + kTabWidth / 2, 10);
        SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(tab, WM_LBUTTONUP, 0, at);
    }
    bool ReportAfter(const Report& report, size_t from) const {
        return FindSequence(Capture(), {report}, from) != std::string::npos;
    }
    bool DigitAfter(uint8_t digit, size_t from) const {
        std::vector<Report> reports = Capture();
        for (size_t i = from; i < reports.size(); ++i)
            if (reports[i][2] == digit) return true;
        return false;
    }
    // What a test needs from the build: missing, it fails the test by its path.
    static ::testing::AssertionResult Built(const std::string& path) {
        if (FileExists(path)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << " is missing: the build makes it for this test";
    }

    TempDir dir_;
    TempDir games_;
    std::string capture_ = dir_ / "capture.bin";
    std::unique_ptr<ScopedEnv> env_;
    std::unique_ptr<ScopedInstallLocation> location_;
    Process panel_;
    HWND main_ = nullptr;
    size_t startupReports_ = 0;
};

}  // namespace trelvo::panel::test
