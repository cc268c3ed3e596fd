#pragma once
// Runs TrelvoNR03.exe against the simulated game and the virtual display in
// a fresh install folder.
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace trelvo::nr2003::test {

using trelvo::test::Report;

// LED thresholds 10 %, 20 % ... 110 %: n LEDs from n × 10 % on; neutral "n".
inline constexpr char kNascarSection[] =
    "[Nascar2003]\r\n1st=10\r\n2nd=20\r\n3rd=30\r\n4th=40\r\n5th=50\r\n6th=60\r\n7th=70\r\n8th=80\r\n9th=90\r\n"
    "10th=100\r\n11th=110\r\nneutral=n\r\nreverse=r\r\n";

struct BridgeRun {
    std::vector<Report> reports;
    std::string simLog;
    bool bridgeEnded = false;
    unsigned long bridgeExitCode = 0;
    bool simEnded = false;
};

class Nr2003Install {
public:
    // setup: the [Setup] lines of Trelvo.ini; withLibrary: Trelvo.dll beside the bridge.
    explicit Nr2003Install(const std::string& setup = "Stall=True\r\nStallDisplay=32\r\n", bool withLibrary = true);

    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    // Plays the script in the simulated game while the bridge runs with args.
    BridgeRun Play(const std::string& script, const std::string& bridgeArgs = "9000");
    std::string BridgeCommandLine(const std::string& args) const;

private:
    trelvo::test::TempDir dir_;
    trelvo::test::ScopedInstallLocation location_;
};

// The reports of a bridge that plays the samples after its start-up sweep.
std::vector<Report> WithSweep(const std::vector<Report>& reports);

}  // namespace trelvo::nr2003::test
