// The NASCAR Racing 2003 page of the real Trelvo.exe: Start and Stop of the bridge.
#include <gtest/gtest.h>

#include "tests/panelserving/panel_install.h"

namespace trelvo::panel::test {
namespace {

// TrelvoNR03.exe is the idle stand-in here: it notes the command line it was given.
class Nr2003PageTest : public PanelInstall {
protected:
    void SetUp() override {
        Install();
        CopyFileOrFail(IdleExe(), bridge_);
        StartPanel();
        ClickTab(6);
        ASSERT_EQ(SelectedPage(), 6);
        ASSERT_TRUE(IsWindowVisible(Item(IDC_LAUNCH)) || (GetWindowLongA(Item(IDC_LAUNCH), GWL_STYLE) & WS_VISIBLE));
    }
    void ChooseMod(int index) {
        SendMessageA(Item(IDC_COMBO1), CB_SETCURSEL, index, 0);
        SendMessageA(main_, WM_COMMAND, MAKEWPARAM(IDC_COMBO1, CBN_SELCHANGE), LPARAM(Item(IDC_COMBO1)));
    }
    void SetRestricted(bool on) {
        SendMessageA(Item(IDC_CHECK2), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
        Command(IDC_CHECK2);
    }
    // Start, then the command line the bridge got.
    std::string StartAndReadCommandLine() {
        DeleteFileA(note_.c_str());
        Command(IDC_LAUNCH);
        EXPECT_TRUE(Serving());
        if (!WaitUntil([&] { return FileExists(note_); }, kTicks)) return "<not started>";
        std::string note = ReadTextFile(note_);
        return note.substr(0, note.find('\n'));
    }
    void Stop() {
        Command(IDC_LAUNCH);
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("TrelvoNR03.exe"); }, 5000));
    }
    std::string Expected(int revLimit) { return "\"" + bridge_ + "\" " + std::to_string(revLimit); }

    std::string bridge_ = dir_ / "TrelvoNR03.exe";
    std::string note_ = bridge_ + ".started";
};

TEST_F(Nr2003PageTest, StartPassesTheModsRevLimitAndStopEndsTheBridge) {
    Process game = StartStandIn("NR2003.exe");  // keeps the ticks from stopping the service
    EXPECT_EQ(WindowText(Item(IDC_COMBO1)), "Cup Series (Standard)");
    EXPECT_EQ(StartAndReadCommandLine(), Expected(9200));
    std::string note = ReadTextFile(note_);
    EXPECT_EQ(note.substr(note.find('\n') + 1), "2\n" + dir_.path() + "\n");  // minimised, in the panel's directory
    EXPECT_TRUE(IsProcessRunning("TrelvoNR03.exe"));
    Stop();

    SetRestricted(true);
    EXPECT_EQ(StartAndReadCommandLine(), Expected(7200));
    Stop();
    ChooseMod(12);  // "Chassis D Mazda": past the table on a restricted track
    EXPECT_EQ(StartAndReadCommandLine(), Expected(7200));
    Stop();
    ChooseMod(1);  // "Grand National": its restricted entry sets no limit
    EXPECT_EQ(StartAndReadCommandLine(), Expected(9200));
    Stop();
    SetRestricted(false);
    ChooseMod(2);
    EXPECT_EQ(StartAndReadCommandLine(), Expected(10000));
    Stop();
}

TEST_F(Nr2003PageTest, UnknownModServesWithoutBridge) {
    Process game = StartStandIn("NR2003.exe");
    SendMessageA(Item(IDC_COMBO1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("My own mod"));
    ASSERT_EQ(WindowText(Item(IDC_COMBO1)), "My own mod");
    Command(IDC_LAUNCH);
    EXPECT_TRUE(Serving());
    Sleep(Scaled(1000));
    EXPECT_FALSE(FileExists(note_));
    Stop();
}

TEST_F(Nr2003PageTest, NoGameAtTheNextTickEndsTheBridgeAndTheService) {
    EXPECT_EQ(StartAndReadCommandLine(), Expected(9200));
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }, kTicks));
    EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("TrelvoNR03.exe"); }, 5000));
}

}  // namespace
}  // namespace trelvo::panel::test
