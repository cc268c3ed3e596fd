// TrelvoNR03.exe under Wine against the simulated game, asserted on the
// virtual display's capture and on what the game saw.
#include <gtest/gtest.h>

#include <thread>

#include "tests/nr2003/nr2003_process.h"

namespace trelvo::nr2003::test {
namespace {

using trelvo::test::Describe;
using trelvo::test::MakeReport;

// kEnd drains the ring, turns the game inactive and detaches; every script step that the game acts
// on shows up in simLog.
const std::string kConnect = "attach\ncommands 3\nactive 1\n";
const std::string kEnd = "drain\nactive 0\ndetach\n";
// What the game logs once kConnect has run: the header the bridge wrote (3, client attached, game
// not yet active), the message ids it asked for, then its two commands in order.
const std::string kConnectLog =
    "attached header=3 client=1 active=0\n"
    "request 0 1 2 3 4 5 64 65 128 129 130 131 132 133 134 135 136 137\n"
    "command2 0\n"
    "command0 1\n";
// A blank digit with no bars, which every run here shows last, after its final sample.
const Report kBlank = MakeReport(32, 0);

// The count is checked first so the indexing below stays in range, and each mismatch is printed in
// readable form.
void ExpectReports(const std::vector<Report>& got, const std::vector<Report>& want) {
    ASSERT_EQ(got.size(), want.size()) << "report count";
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "report " << i << ": " << Describe(got[i]) << ", wanted " << Describe(want[i]);
}

// Both processes must end by themselves and the bridge must exit with 0. A bridge still running
// stops the test at once.
void ExpectCleanEnd(const BridgeRun& run) {
    EXPECT_TRUE(run.simEnded);
    ASSERT_TRUE(run.bridgeEnded) << "the bridge did not end when the game went inactive";
    EXPECT_EQ(run.bridgeExitCode, 0u);
}

// Gear -1 shows as 'r' and gear 0 as 'n'. The flag line adds no capture, and the closing blank
// comes after the last sample.
TEST(Nr2003Bridge, SamplesDriveTheDisplayUntilTheGameEnds) {
    Nr2003Install install;
    BridgeRun run = install.Play(kConnect +
                                 "sample rpm=7321.9 gear=3\n"
                                 "sample rpm=4500 gear=-1\n"
                                 "sample rpm=5000 gear=0\n"
                                 "sample gear=2\n"    // no message 4: the engine speed stays 5000
                                 "sample rpm=6000\n"  // no message 5: the gear stays 2
                                 "flag\n" +
                                 kEnd);
    ExpectCleanEnd(run);
    EXPECT_EQ(run.simLog, kConnectLog + "drained\ndetached\n") << "ClientAttached 0 once the game is inactive";
    ExpectReports(run.reports, WithSweep({MakeReport(3, 8), MakeReport('r', 5), MakeReport('n', 5),
                                          MakeReport(2, 5), MakeReport(2, 6), kBlank}));
}

// After a 3000 rpm sample, sixteen zero-speed samples make two captures each, bars then gear. The
// bars are on for samples 0 to 7, off for 8 to 14, and on again at 15.
TEST(Nr2003Bridge, StallBlinksEightOnSevenOff) {
    Nr2003Install install("Stall=True\r\nStallDisplay=32\r\n");
    BridgeRun run = install.Play(kConnect + "sample rpm=3000 gear=2\nsample rpm=0 gear=2 count=16\n" + kEnd);
    ExpectCleanEnd(run);
    std::vector<Report> want{MakeReport(2, 3)};
    for (int n = 0; n < 16; ++n) {
        // n == 15 is the first sample of the second cycle, since 8 on + 7 off = 15.
        const bool on = n < 8 || n == 15;
        // DisplayBars keeps the digit shown before; DisplayGear then blanks it.
        want.push_back(MakeReport(n == 0 ? 2 : 32, on ? 11 : 0));
        want.push_back(MakeReport(32, on ? 11 : 0));
    }
    want.push_back(kBlank);
    ExpectReports(run.reports, WithSweep(want));
}

// StallDisplay=0 keeps the gear digit during the stall. The first bars call still shows a blank
// digit, because no gear has been shown yet, and the ninth sample (n == 8) has its bars off.
TEST(Nr2003Bridge, StallDisplayZeroShowsTheGear) {
    Nr2003Install install("Stall=True\r\nStallDisplay=0\r\n");
    BridgeRun run = install.Play(kConnect + "sample rpm=0 gear=4 count=9\n" + kEnd);
    ExpectCleanEnd(run);
    std::vector<Report> want;
    for (int n = 0; n < 9; ++n) {
        const int leds = n < 8 ? 11 : 0;
        want.push_back(MakeReport(n == 0 ? 32 : 4, uint8_t(leds)));
        want.push_back(MakeReport(4, uint8_t(leds)));
    }
    want.push_back(kBlank);
    ExpectReports(run.reports, WithSweep(want));
}

// Event 129 blanks the display at once. Events 130 and 137, the latter with a 4-byte payload, add
// no capture. Stall=False keeps the zero speed left by the blank from blinking, so gear 4 shows
// with no bars.
TEST(Nr2003Bridge, EventNineBlanksOthersChangeNothing) {
    Nr2003Install install("Stall=False\r\n");
    BridgeRun run = install.Play(kConnect +
                                 "sample rpm=7000 gear=3\n"
                                 "event 129\n"
                                 "event 130\n"
                                 "event 137 len=4\n"
                                 "sample gear=4\n"  // goes on from engine speed 0
                                 + kEnd);
    ExpectCleanEnd(run);
    ExpectReports(run.reports, WithSweep({MakeReport(3, 7), kBlank, MakeReport(4, 0), kBlank}));
}

// The header claiming 65535 bytes is the only thing dropped; both samples after it still reach the
// display.
TEST(Nr2003Bridge, ImpossibleHeaderLosesNoSample) {
    Nr2003Install install("Stall=False\r\n");
    BridgeRun run = install.Play(kConnect +
                                 "header 4 65535\n"  // could never lie whole in the ring
                                 "sample rpm=7000 gear=3\n"
                                 "sample rpm=4500 gear=2\n" +
                                 kEnd);
    ExpectCleanEnd(run);
    ExpectReports(run.reports, WithSweep({MakeReport(3, 7), MakeReport(2, 5), kBlank}));
}

// The script holds the first bridge at wait-file until go exists, for at most 30000 ms, which
// leaves room for a second bridge to start and end. The status line then shows the first still
// attached and active, and its 9000 rpm sample still shows with 10 bars.
TEST(Nr2003Bridge, SecondInstanceBlanksAndExitsLeavingTheFirstConnected) {
    Nr2003Install install;
    const std::string go = install / "go";
    const std::string captureA = install / "capture.bin";
    BridgeRun run;
    std::vector<Report> second;
    unsigned long secondExit = 1;
    {
        // The first bridge runs in the background of Play; the second starts once it shows a sample.
        std::thread playing([&] {
            run = install.Play(kConnect + "sample rpm=4500 gear=1\ndrain\nwait-file " + go +
                               " 30000\nstatus\nsample rpm=9000 gear=5\n" + kEnd);
        });
        // The capture begins with the startup sweep, so one report more than the sweep means the
        // first sample has been shown.
        const bool firstShows = trelvo::test::WaitUntil(
            [&] { return trelvo::test::ReadCapture(captureA).size() >= trelvo::test::StartupSweep().size() + 1; },
            20000);
        EXPECT_TRUE(firstShows);
        {
            const std::string captureB = install / "capture-second.bin";
            // The second bridge writes to its own capture file, so its output can be told apart
            // from the first bridge's.
            trelvo::test::ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", captureB);
            trelvo::test::Process bridge(install.BridgeCommandLine("9000"), install.path());
            EXPECT_TRUE(bridge.Wait(20000)) << "the second bridge did not end";
            secondExit = bridge.ExitCode();
            second = trelvo::test::ReadCapture(captureB);
        }
        // This file is written only after the second bridge has ended, so the first bridge's
        // status line shows the state that the second one left behind.
        trelvo::test::WriteTextFile(go, "go");
        playing.join();
    }
    EXPECT_EQ(secondExit, 0u);
    ExpectReports(second, WithSweep({kBlank}));
    ExpectCleanEnd(run);
    EXPECT_EQ(run.simLog, kConnectLog + "drained\ngo\nstatus header=3 client=1 active=1\ndrained\ndetached\n");
    ExpectReports(run.reports, WithSweep({MakeReport(1, 5), MakeReport(5, 10), kBlank}));
}

// With the device library left out, the bridge must end within 10 s and exit with code 0.
TEST(Nr2003Bridge, MissingLibraryEndsAtOnce) {
    Nr2003Install install("", false);
    trelvo::test::Process bridge(install.BridgeCommandLine("9000"), install.path());
    ASSERT_TRUE(bridge.Wait(10000));
    EXPECT_EQ(bridge.ExitCode(), 0u) << "ended without calling unbound entry points";
}

}  // namespace
}  // namespace trelvo::nr2003::test
