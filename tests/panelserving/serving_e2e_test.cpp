// The real Trelvo.exe serving the simulated games under Wine, asserting on
// its main window and on the virtual display's capture.
#include <gtest/gtest.h>

#include "tests/panelserving/panel_install.h"

namespace trelvo::panel::test {
namespace {

constexpr int kTabWidth = 66;
constexpr DWORD kTicks = 10000;  // a few supervision ticks

// GTR2's player car (slot 0): engine speed and gear, at the game's addresses.
constexpr uintptr_t kGtr2Rotation = 0x920554;
constexpr uintptr_t kGtr2Gear = 0x921AE4;

class ServingTest : public PanelInstall {
protected:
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
    static void NeedSim(const char* name) {
        if (!FileExists(SimDir() + "\\" + name)) GTEST_SKIP() << name << " is not built here";
    }
};

template <typename T>
void Poke(const Process& game, uintptr_t address, T value) {
    SIZE_T written = 0;
    ASSERT_TRUE(WriteProcessMemory(game.handle(), reinterpret_cast<void*>(address), &value, sizeof value, &written));
}

TEST_F(ServingTest, Gtr2IsServedFollowedAndLeftWhenItEnds) {
    NeedSim("GTR2.exe");
    Install();
    StartPanel();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(SelectedPage(), 1);

    // 785 of 900 rad/s: 87 % of the maximum, 5 LEDs of the default thresholds.
    Process game("\"" + SimDir() + "\\GTR2.exe\" name=Driver rotation=785 maxrotation=900 state=1 gear=3",
                 games_.path());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(WaitUntil([&] { return Serving(); }, kTicks)) << LaunchCaption();
    EXPECT_EQ(SelectedPage(), 3);
    EXPECT_TRUE(TabsLocked());

    // Serving GTR2 plays the sweep again, then the control's records reach the display.
    ASSERT_TRUE(WaitUntil([&] { return ReportAfter(MakeReport(3, 5), startupReports_); }, kTicks))
        << DescribeAll(Capture(), startupReports_);
    EXPECT_EQ(FindSequence(Capture(), StartupSweep(), startupReports_), startupReports_)
        << DescribeAll(Capture(), startupReports_);

    size_t before = Capture().size();
    Poke(game, kGtr2Rotation, 840.0f);  // 93 %: 8 LEDs
    Poke(game, kGtr2Gear, int32_t(4));
    ASSERT_TRUE(WaitUntil([&] { return ReportAfter(MakeReport(4, 8), before); }, kTicks))
        << DescribeAll(Capture(), before);
    Poke(game, kGtr2Gear, int32_t(0));  // neutral: the GTR2 page's choice "-"
    ASSERT_TRUE(WaitUntil([&] { return ReportAfter(MakeReport(45, 8), before); }, kTicks))
        << DescribeAll(Capture(), before);

    game.Kill();
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }, kTicks));
    EXPECT_EQ(SelectedPage(), 3);
    // The display keeps what it last showed: stopping sends nothing.
    size_t stopped = Capture().size();
    Sleep(500);
    EXPECT_EQ(Capture().size(), stopped);
}

TEST_F(ServingTest, LiveForSpeedStartsItsBridgeWhoseReportsAppearAndNoGameEndsIt) {
    NeedSim("OutGaugeSender.exe");
    if (!FileExists(DistDir() + "\\TrelvoLFS.exe")) GTEST_SKIP() << "TrelvoLFS.exe is not built here";
    Install({"TrelvoLFS.exe"});
    StartPanel();
    Process lfs = StartStandIn("LFS.exe");
    ASSERT_TRUE(WaitUntil([&] { return Serving(); }, kTicks));
    EXPECT_EQ(SelectedPage(), 5);
    ASSERT_TRUE(WaitUntil([] { return IsProcessRunning("TrelvoLFS.exe"); }, kTicks));
    // The bridge's own sweep, then what the game sends: 4th gear is the game's byte 5.
    ASSERT_TRUE(WaitUntil([&] { return FindSequence(Capture(), StartupSweep(), startupReports_) != std::string::npos; },
                          kTicks));
    size_t before = Capture().size();
    ASSERT_TRUE(WaitUntil(
        [&] {
            Process sender("\"" + SimDir() + "\\OutGaugeSender.exe\" rpm=3000,gear=5", games_.path());
            sender.Wait(5000);
            return DigitAfter(4, before);
        },
        kTicks))
        << DescribeAll(Capture(), before);

    lfs.Kill();
    ASSERT_TRUE(WaitUntil([&] { return Idle(); }, kTicks));
    EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("TrelvoLFS.exe"); }, 5000));
}

// TrelvoNR03.exe is the idle stand-in here: it notes the command line it was given.
class Nr2003PageTest : public ServingTest {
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
    SetRestricted(false);
    ChooseMod(2);
    EXPECT_EQ(StartAndReadCommandLine(), Expected(10000));
    Stop();
}

TEST_F(Nr2003PageTest, UnknownModServesWithoutBridge) {
    Process game = StartStandIn("NR2003.exe");
    SetWindowTextA(Item(IDC_COMBO1), "My own mod");
    Command(IDC_LAUNCH);
    EXPECT_TRUE(Serving());
    Sleep(1000);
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
