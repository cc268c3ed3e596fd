// The real Trelvo.exe serving a Live for Speed process through the real
// TrelvoLFS.exe and the OutGauge sender.
#include <gtest/gtest.h>

#include "tests/panelserving/panel_install.h"

namespace trelvo::panel::test {
namespace {

class LfsServingTest : public PanelInstall {};

TEST_F(LfsServingTest, LiveForSpeedStartsItsBridgeWhoseReportsAppearAndNoGameEndsIt) {
    ASSERT_TRUE(Built(SimDir() + "\\OutGaugeSender.exe"));
    ASSERT_TRUE(Built(DistDir() + "\\TrelvoLFS.exe"));
    ASSERT_NO_FATAL_FAILURE(Install({"TrelvoLFS.exe"}));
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

}  // namespace
}  // namespace trelvo::panel::test
