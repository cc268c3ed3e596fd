// The real Trelvo.exe serving the simulated GTR2 through its reader control,
// asserting on its main window and on the virtual display's capture.
#include <gtest/gtest.h>

#include "tests/panelserving/panel_install.h"

namespace trelvo::panel::test {
namespace {

class Gtr2ServingTest : public PanelInstall {};

// GTR2's player car (slot 0): engine speed and gear, at the game's addresses.
constexpr uintptr_t kGtr2Rotation = 0x920554;
constexpr uintptr_t kGtr2Gear = 0x921AE4;

template <typename T>
void Poke(const Process& game, uintptr_t address, T value) {
    SIZE_T written = 0;
    ASSERT_TRUE(WriteProcessMemory(game.handle(), reinterpret_cast<void*>(address), &value, sizeof value, &written));
}

TEST_F(Gtr2ServingTest, Gtr2IsServedFollowedAndLeftWhenItEnds) {
    ASSERT_TRUE(Built(SimDir() + "\\GTR2.exe"));
    ASSERT_NO_FATAL_FAILURE(Install());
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
    Sleep(Scaled(500));
    EXPECT_EQ(Capture().size(), stopped);

    // Ended from its menu, the panel writes its settings: the car name typed
    // in is kept only then.
    SendMessageA(Item(IDC_COMBO1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Stage Car"));
    PostMessageA(main_, WM_COMMAND, MAKEWPARAM(IDM_FILE_EXIT, 0), 0);
    ASSERT_TRUE(panel_.Wait(15000)) << "the panel did not end from its menu";
    EXPECT_EQ(panel_.ExitCode(), 0u);
    EXPECT_NE(ReadTextFile(dir_ / "Trelvo.ini").find("\r\ncar=Stage Car\r\n"), std::string::npos)
        << ReadTextFile(dir_ / "Trelvo.ini");
}

// [GTR2] unlike the device library's defaults (78 ... 98, "-", "r") and unlike
// every other section of the file, so that only loading [GTR2] shows these.
TEST_F(Gtr2ServingTest, TheGtr2SectionDecidesThresholdsAndNeutral) {
    ASSERT_TRUE(Built(SimDir() + "\\GTR2.exe"));
    ASSERT_NO_FATAL_FAILURE(Install());
    const std::string ini = dir_ / "Trelvo.ini";
    int threshold = 50;
    for (const char* key : {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th", "11th"}) {
        WritePrivateProfileStringA("GTR2", key, std::to_string(threshold).c_str(), ini.c_str());
        threshold += 5;
    }
    WritePrivateProfileStringA("GTR2", "neutral", "0", ini.c_str());
    WritePrivateProfileStringA("GTR2", "reverse", "R", ini.c_str());
    StartPanel();

    Process game("\"" + SimDir() + "\\GTR2.exe\" name=Driver rotation=785 maxrotation=900 state=1 gear=3",
                 games_.path());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(WaitUntil([&] { return Serving(); }, kTicks)) << LaunchCaption();
    ASSERT_EQ(SelectedPage(), 3);

    struct Case {
        float rotation;  // of 900 rad/s
        int32_t gear;
        uint8_t digit;
        uint8_t leds;  // with the defaults: 5, 8, 0, 8
    } cases[] = {
        {785.0f, 3, 3, 8},     // 87 %: 50 ... 85 reached
        {840.0f, 4, 4, 9},     // 93 %
        {520.0f, 2, 2, 2},     // 57 %
        {840.0f, 0, 48, 9},    // neutral "0": the panel leaves it to the library, which shows the section's "0"
        {840.0f, -1, 114, 9},  // reverse: the panel sends "r" itself, whatever the section's reverse key
    };
    size_t from = startupReports_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gear);
        Poke(game, kGtr2Rotation, c.rotation);
        Poke(game, kGtr2Gear, c.gear);
        ASSERT_TRUE(WaitUntil([&] { return ReportAfter(MakeReport(c.digit, c.leds), from); }, kTicks))
            << DescribeAll(Capture(), from);
        from = Capture().size();
    }
}

}  // namespace
}  // namespace trelvo::panel::test
