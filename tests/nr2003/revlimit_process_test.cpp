// The bridge's one argument, as the panel passes it, reaches every report.
#include <gtest/gtest.h>

#include "tests/nr2003/nr2003_process.h"

namespace trelvo::nr2003::test {
namespace {

using trelvo::test::MakeReport;

TEST(Nr2003RevLimit, FromTheCommandLine) {
    struct Case {
        const char* args;
        uint8_t leds;  // for engine speed 6800 with thresholds every 10 %
    } cases[] = {{"9000", 7}, {" 8500", 8}, {"", 0}, {"abc", 0}};
    Nr2003Install install("Stall=True\r\n");
    for (const auto& c : cases) {
        BridgeRun run = install.Play("attach\ncommands 3\nactive 1\nsample rpm=6800 gear=6\ndrain\nactive 0\ndetach\n",
                                     c.args);
        ASSERT_TRUE(run.bridgeEnded) << "'" << c.args << "'";
        EXPECT_EQ(run.bridgeExitCode, 0u);
        EXPECT_EQ(run.reports, WithSweep({MakeReport(6, c.leds), MakeReport(32, 0)})) << "'" << c.args << "'";
    }
}

}  // namespace
}  // namespace trelvo::nr2003::test
