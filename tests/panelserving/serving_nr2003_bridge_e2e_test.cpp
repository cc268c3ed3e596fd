// The real TrelvoNR03.exe started from the NASCAR Racing 2003 page of the real
// Trelvo.exe, against the simulated game.
#include <gtest/gtest.h>

#include "tests/panelserving/panel_install.h"

namespace trelvo::panel::test {
namespace {

// The real bridge against the simulated game, copied under the game's name so
// that the ticks keep serving it: the mod's RevLimit is the maximum of its bar.
class Nr2003BridgeTest : public PanelInstall {};

TEST_F(Nr2003BridgeTest, RealBridgeShowsTheGameAgainstTheModsRevLimit) {
    ASSERT_TRUE(Built(SimDir() + "\\NR2003Sim.exe"));
    ASSERT_TRUE(Built(DistDir() + "\\TrelvoNR03.exe"));
    ASSERT_NO_FATAL_FAILURE(Install({"TrelvoNR03.exe"}));
    StartPanel();
    ClickTab(6);
    ASSERT_EQ(SelectedPage(), 6);
    SendMessageA(Item(IDC_CHECK2), BM_SETCHECK, BST_CHECKED, 0);
    Command(IDC_CHECK2);

    CopyFileOrFail(SimDir() + "\\NR2003Sim.exe", games_ / "NR2003.exe");
    // 8740 rpm: 95 % of 9200 (9 LEDs) but above 7200, the restricted Cup maximum (11 LEDs).
    Process game("\"" + (games_ / "NR2003.exe") + "\" attach 20000 ; active 1 ; sleep 1500 ; "
                 "sample rpm=8740 gear=3 ; sleep 30000",
                 games_.path());
    ASSERT_TRUE(game.started());
    Command(IDC_LAUNCH);
    ASSERT_TRUE(Serving());
    ASSERT_TRUE(WaitUntil([&] { return ReportAfter(MakeReport(3, 11), startupReports_); }, 15000))
        << DescribeAll(Capture(), startupReports_);
    EXPECT_FALSE(ReportAfter(MakeReport(3, 9), startupReports_));

    Sleep(Scaled(3500));  // a tick with the game running keeps serving
    EXPECT_TRUE(Serving());
    EXPECT_TRUE(IsProcessRunning("TrelvoNR03.exe"));
    Command(IDC_LAUNCH);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("TrelvoNR03.exe"); }, 5000));
}

}  // namespace
}  // namespace trelvo::panel::test
