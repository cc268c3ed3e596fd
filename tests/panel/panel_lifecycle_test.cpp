// The panel's start-up and its end: prompts during start-up, the end of the
// Windows session, another program's request to close, a new taskbar, and a
// main window that cannot be made.
#include <gtest/gtest.h>

#include "panel/app/frm_splash.h"
#include "panel/folders/folder_windows.h"
#include "tests/panel/fake_tray.h"
#include "tests/panel/panel_app_fixture.h"

namespace trelvo::test {
namespace {

using panel::input_path_ids::kCommand3;

std::string IniWithLfsFolder(const std::string& folder) {
    std::string ini = DefaultIni();
    size_t at = ini.find("location=NA", ini.find("[LFS]"));
    return ini.replace(at, 11, "location=" + folder);
}

// What shutdown stores: the selected page's thresholds, the restricted box and the mod text.
struct Changed {
    std::string threshold, restricted, car;
};
Changed Stored(const std::string& ini) {
    return {Key(ini, "GTR2", "1st"), Key(ini, "Nascar2003", "restricted"), Key(ini, "Nascar2003", "car")};
}

// How the panel is ended once the session's end has stored the settings.
enum class Ending { ExitCommand, CloseBox, CloseRequest };

// What an installer's Restart Manager sends to close a program; the session goes on.
void RequestClose(HWND main, BOOL close = TRUE) {
    EXPECT_NE(SendMessageA(main, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP), 0);
    SendMessageA(main, WM_ENDSESSION, close, ENDSESSION_CLOSEAPP);
}

class SessionEndTest : public PanelTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(SessionEndTest, TheSessionsEndStoresOnceAndALaterExitStoresNothing) {
    Start();
    ClickTab(3);
    MoveSlider(0, 90);  // LED 1 of GTR2 at 60 %
    Command(IDC_CHECK2);
    SendMessageA(Item(IDC_COMBO1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Trans Am"));
    const Changed before = Stored(ini_);
    ASSERT_EQ(before.threshold, "78");

    // A session end that another program cancels stores nothing, nor does a cancelled close request.
    EXPECT_NE(SendMessageA(main_, WM_QUERYENDSESSION, 0, 0), 0);
    SendMessageA(main_, WM_ENDSESSION, FALSE, 0);
    RequestClose(main_, FALSE);
    EXPECT_EQ(Stored(ini_).threshold, before.threshold);
    EXPECT_EQ(Stored(ini_).restricted, before.restricted);
    EXPECT_EQ(Stored(ini_).car, before.car);
    EXPECT_TRUE(panel_.Running());

    // Keys gone from the file come back only from a shutdown that writes every section.
    WritePrivateProfileStringA("Setup", "PitSpeed", nullptr, ini_.c_str());
    WritePrivateProfileStringA("ARCA", "neutral", nullptr, ini_.c_str());
    EXPECT_NE(SendMessageA(main_, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0);
    SendMessageA(main_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    Changed ended = Stored(ini_);
    EXPECT_EQ(ended.threshold, "60%");
    EXPECT_EQ(ended.restricted, "1");
    EXPECT_EQ(ended.car, "Trans Am");
    EXPECT_EQ(Key(ini_, "Setup", "PitSpeed"), "True");
    EXPECT_EQ(Key(ini_, "ARCA", "neutral"), "-");

    // Written behind the panel's back: a second shutdown would overwrite it.
    WritePrivateProfileStringA("GTR2", "1st", "70", ini_.c_str());
    WritePrivateProfileStringA("Nascar2003", "car", "Redline GTP", ini_.c_str());
    switch (GetParam()) {
    case Ending::ExitCommand: Exit(); break;
    case Ending::CloseBox:
        PostMessageA(main_, WM_CLOSE, 0, 0);
        ASSERT_TRUE(panel_.Wait(15000));
        break;
    case Ending::CloseRequest:
        RequestClose(main_);
        ASSERT_TRUE(panel_.Wait(15000)) << "the panel stays after a close request";
        break;
    }
    EXPECT_EQ(panel_.ExitCode(), 0u);
    EXPECT_EQ(Key(ini_, "GTR2", "1st"), "70");
    EXPECT_EQ(Key(ini_, "Nascar2003", "car"), "Redline GTP");
}

INSTANTIATE_TEST_SUITE_P(Panel, SessionEndTest,
                         ::testing::Values(Ending::ExitCommand, Ending::CloseBox, Ending::CloseRequest),
                         [](const auto& info) {
                             switch (info.param) {
                             case Ending::ExitCommand: return "Exit";
                             case Ending::CloseBox: return "CloseBox";
                             default: return "CloseRequest";
                             }
                         });

TEST_F(PanelTest, ACloseRequestStoresRemovesTheIconAndEndsThePanel) {
    Start();
    ClickTab(3);
    MoveSlider(0, 90);  // LED 1 of GTR2 at 60 %
    SendMessageA(Item(IDC_COMBO1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Trans Am"));
    FakeTray tray;
    ASSERT_FALSE(HasFatalFailure());

    RequestClose(main_);
    ASSERT_TRUE(panel_.Wait(15000)) << "the panel stays after a close request";
    EXPECT_EQ(panel_.ExitCode(), 0u);
    EXPECT_EQ(Key(ini_, "GTR2", "1st"), "60%");
    EXPECT_EQ(Key(ini_, "Nascar2003", "car"), "Trans Am");
    EXPECT_EQ(tray.Calls(main_), std::vector<DWORD>{NIM_DELETE});
}

// The panel held at start-up's Live for Speed prompt: the folder in the file holds no cfg.txt.
class StartupPromptTest : public PanelTest {
protected:
    void LaunchToPrompt() {
        std::string noLfs = dir_ / "NoLFS";
        CreateDirectoryA(noLfs.c_str(), nullptr);
        Launch(IniWithLfsFolder(noLfs + "\\"), true);
        if (HasFatalFailure()) return;
        prompt_ = WaitForWindow("Input Path", 15000, panel::kInputPathClass);
        ASSERT_NE(prompt_, nullptr);
    }
    // "I don't have LFS": start-up goes on.
    void AnswerPrompt() { PostMessageA(prompt_, WM_COMMAND, MAKEWPARAM(kCommand3, BN_CLICKED), 0); }

    HWND prompt_ = nullptr;
};

TEST_F(StartupPromptTest, ACloseRequestDuringAStartupPromptEndsThePanelOnceStartupIsDone) {
    LaunchToPrompt();
    ASSERT_FALSE(HasFatalFailure());

    RequestClose(main_);
    EXPECT_TRUE(IsWindow(prompt_)) << "the prompt was taken away";
    EXPECT_TRUE(panel_.Running());

    AnswerPrompt();
    ASSERT_TRUE(panel_.Wait(15000)) << "the panel stays after start-up";
    EXPECT_EQ(panel_.ExitCode(), 0u);
    EXPECT_EQ(Key(ini_, "LFS", "location"), "NA");
    EXPECT_EQ(ReadCapture(capture_).size(), StartupSweep().size() + 1) << "start-up did not run to its end";
}

// Explorer restarted: its new taskbar gets the icon again whenever the panel
// has one, also while a start-up prompt waits, and none once it is removed.
TEST_F(StartupPromptTest, ANewTaskbarGetsTheIconAgainUntilItIsRemoved) {
    LaunchToPrompt();
    ASSERT_FALSE(HasFatalFailure());
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    FakeTray tray;
    ASSERT_FALSE(HasFatalFailure());

    SendMessageA(main_, taskbarCreated, 0, 0);
    EXPECT_EQ(tray.Calls(main_), std::vector<DWORD>{NIM_ADD}) << "while the prompt waits";

    AnswerPrompt();
    ASSERT_TRUE(WaitUntil([&] { return ReadCapture(capture_).size() >= StartupSweep().size() + 1; }, 15000))
        << "start-up did not complete";
    SendMessageA(main_, taskbarCreated, 0, 0);
    EXPECT_EQ(tray.Calls(main_), (std::vector<DWORD>{NIM_ADD, NIM_ADD})) << "once start-up is done";

    SendMessageA(main_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    SendMessageA(main_, taskbarCreated, 0, 0);
    EXPECT_EQ(tray.Calls(main_), (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_DELETE})) << "after the session's end";
    Exit();
}

TEST_F(StartupPromptTest, TrayAndExitDoNothingWhileAStartupPromptWaits) {
    LaunchToPrompt();
    ASSERT_FALSE(HasFatalFailure());

    // Queued ahead of the answer, so they are handled while the prompt is up.
    for (int code : {WM_LBUTTONDBLCLK, WM_RBUTTONDOWN})
        PostMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(code, 0));
    for (int id : {IDM_POP_RESTORE, IDM_POP_EXIT, IDM_FILE_EXIT}) PostMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    PostMessageA(main_, WM_CLOSE, 0, 0);
    AnswerPrompt();

    ASSERT_TRUE(WaitUntil([&] { return ReadCapture(capture_).size() >= StartupSweep().size() + 1; }, 15000))
        << "start-up did not complete";
    ASSERT_TRUE(WaitUntil([&] { return FindWindowA("TrelvoSplash", nullptr) == nullptr; }, 5000));
    EXPECT_EQ(Key(ini_, "LFS", "location"), "NA");
    EXPECT_TRUE(panel_.Running());
    EXPECT_TRUE(IsWindow(main_));
    EXPECT_FALSE(IsWindowVisible(main_));
    HWND menu = FindWindowA("#32768", nullptr);
    EXPECT_FALSE(menu && IsWindowVisible(menu)) << "a tray menu opened";

    // Once start-up is done the tray works.
    ShowFromTray();
    EXPECT_TRUE(IsWindowVisible(main_));
    Exit();
}

// A CBT hook that refuses the main window, as a hooking program can.
class HookedLaunchTest : public PanelTest {
protected:
    void SetUp() override {
        hookModule_ = LoadLibraryA((BuildDir() + "\\tests\\refuse_main_window_hook.dll").c_str());
        ASSERT_NE(hookModule_, nullptr);
        auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(hookModule_, "RefuseMainWindow"));
        ASSERT_NE(proc, nullptr);
        hook_ = SetWindowsHookExA(WH_CBT, proc, hookModule_, 0);
        ASSERT_NE(hook_, nullptr);
    }
    void TearDown() override {
        if (hook_) UnhookWindowsHookEx(hook_);
        if (hookModule_) FreeLibrary(hookModule_);
    }
    HMODULE hookModule_ = nullptr;
    HHOOK hook_ = nullptr;
};

TEST_F(HookedLaunchTest, AMainWindowThatCannotBeMadeEndsThePanelWithAFailure) {
    CopyFileOrFail(DistDir() + "\\Trelvo.exe", dir_ / "Trelvo.exe");
    CopyFileOrFail(VirtualDisplayDir() + "\\Trelvo.dll", dir_ / "Trelvo.dll");
    WriteTextFile(ini_, DefaultIni());
    ScopedEnv display("TRELVO_VIRTUAL_DISPLAY", capture_);
    ScopedInstallLocation location(dir_.path() + "\\");
    panel_ = Process("\"" + (dir_ / "Trelvo.exe") + "\"", dir_.path());
    ASSERT_TRUE(panel_.started());
    ASSERT_TRUE(panel_.Wait(30000)) << "the panel waits without a window";
    EXPECT_EQ(panel_.ExitCode(), DWORD(panel::kStartFailed));
    EXPECT_FALSE(FileExists(capture_));  // it never reached the display
}

}  // namespace
}  // namespace trelvo::test
