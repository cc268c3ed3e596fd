// The panel's window, tray callback, start-up sweep and options.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/panel/panel_app_fixture.h"

namespace trelvo::test {
namespace {

TEST_F(PanelTest, StartsHiddenAndTheTrayCallbackShowsIt) {
    Start();
    EXPECT_FALSE(IsWindowVisible(main_));
    RECT client{};
    GetClientRect(main_, &client);
    // The client area is expected to be 472 by 528 pixels.
    EXPECT_EQ(client.right, 472);
    EXPECT_EQ(client.bottom, 528);

    SendMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(100, 5));  // a move over the client area
    // A callback carrying WM_LBUTTONDOWN must not show the window; only the double-click does.
    SendMessageA(main_, WM_MOUSEMOVE, 0, MAKELPARAM(WM_LBUTTONDOWN, 0));
    EXPECT_FALSE(IsWindowVisible(main_));
    ShowFromTray();
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_FALSE(IsIconic(main_));

    SendMessageA(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    // Polled, because minimizing hides the window after the message returns.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }, 5000));
    ShowFromTray();
    EXPECT_TRUE(IsWindowVisible(main_));
    // The tray menu's Hide and Restore commands, sent as menu choices.
    MenuCommand(IDM_POP_HIDE);
    EXPECT_FALSE(IsWindowVisible(main_));
    MenuCommand(IDM_POP_RESTORE);
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_FALSE(IsIconic(main_));
}

TEST_F(PanelTest, SweepThenInvertFromTheFile) {
    // [Setup] Invert "128": the sweep, then the blank digit inverted.
    Start(IniWith("Invert=128"));
    std::vector<Report> expected = StartupSweep();
    // The report expected after the sweep carries 32 plus the 128 from Invert.
    expected.push_back(MakeReport(32 + 128, 0));
    std::vector<Report> got = ReadCapture(capture_);
    ASSERT_EQ(got.size(), expected.size());
    // On a mismatch the index and the decoded report are printed.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i << ": " << Describe(got[i]);

    // The menu takes it back at once and stores it.
    MenuCommand(IDM_OPT_INVERT);
    // The ini is written as soon as the menu command returns.
    EXPECT_EQ(Key(ini_, "Setup", "Invert"), "0");
    got = ReadCapture(capture_);
    // Exactly one more report is captured: the plain 32, without the 128.
    ASSERT_EQ(got.size(), expected.size() + 1);
    EXPECT_EQ(got.back(), MakeReport(32, 0)) << Describe(got.back());
    Exit();
}

TEST_F(PanelTest, MenusAndOptionButtonsKeepOptionsAndKeysInLine) {
    Start();
    // With the default file, start-up ends on the plain 32.
    EXPECT_EQ(ReadCapture(capture_).back(), MakeReport(32, 0));
    ClickTab(2);  // GTR: both warning frames
    ASSERT_TRUE(Styled(Item(IDC_FRAME5)));

    MenuCommand(IDM_OPT_STALL);
    // The menu turns Stall off, stores "False" and selects the second stall option button.
    EXPECT_EQ(Key(ini_, "Setup", "Stall"), "False");
    EXPECT_EQ(SendMessageA(Item(IDC_OPTION2_0 + 1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(Styled(Item(IDC_OPTION5_0)));
    // Choosing the first button turns it back on and shows the stall display choices again.
    Command(IDC_OPTION2_0);
    EXPECT_EQ(Key(ini_, "Setup", "Stall"), "True");
    EXPECT_TRUE(Styled(Item(IDC_OPTION5_0)));

    MenuCommand(IDM_OPT_PITSPEED);
    EXPECT_EQ(Key(ini_, "Setup", "PitSpeed"), "False");
    EXPECT_FALSE(Styled(Item(IDC_OPTION4_0)));
    Command(IDC_OPTION3_0);
    EXPECT_EQ(Key(ini_, "Setup", "PitSpeed"), "True");

    Command(IDC_OPTION4_0 + 1);
    // The second limiter display button stores 0, the first stall display button stores 32.
    EXPECT_EQ(Key(ini_, "Setup", "LimitDisplay"), "0");
    Command(IDC_OPTION5_0 + 1);
    EXPECT_EQ(Key(ini_, "Setup", "StallDisplay"), "0");
    Command(IDC_OPTION5_0);
    EXPECT_EQ(Key(ini_, "Setup", "StallDisplay"), "32");

    MenuCommand(IDM_OPT_INVERT);
    EXPECT_EQ(Key(ini_, "Setup", "Invert"), "128");
    EXPECT_EQ(ReadCapture(capture_).back(), MakeReport(32 + 128, 0));
    Exit();
}

TEST_F(PanelTest, StartupPointsLiveForSpeedAtItsBridge) {
    std::string lfs = dir_ / "LFS";
    CreateDirectoryA(lfs.c_str(), nullptr);
    // A Live for Speed folder whose cfg.txt has OutGauge turned off.
    WriteTextFile(lfs + "\\cfg.txt", "Game Opts 1\r\nOutGauge Mode 0\r\nOutGauge Port 0\r\n");
    std::string ini = DefaultIni();
    size_t section = ini.find("[LFS]");
    size_t at = ini.find("location=NA", section);
    // 11 is the length of "location=NA", which is replaced by the folder path.
    ini.replace(at, 11, "location=" + lfs + "\\");
    Start(ini);
    std::string cfg = ReadTextFile(lfs + "\\cfg.txt");
    // Start-up is expected to rewrite cfg.txt with OutGauge on and port 56551.
    EXPECT_NE(cfg.find("OutGauge Mode 1"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("OutGauge Port 56551"), std::string::npos) << cfg;
    EXPECT_EQ(Key(ini_, "LFS", "location"), lfs + "\\");  // found: nothing asked, nothing written
    Exit();
}

}  // namespace
}  // namespace trelvo::test
