/*
 * Builds a temporary install folder holding the bridge, optionally Trelvo.dll, and a Trelvo.ini.
 * Play then runs the simulated game and the bridge in that folder, waits for both to end, and
 * gathers the sim log and the captured reports into a BridgeRun.
 */
#include "tests/nr2003/nr2003_process.h"

#include <gtest/gtest.h>

namespace trelvo::nr2003::test {

using namespace trelvo::test;

Nr2003Install::Nr2003Install(const std::string& setup, bool withLibrary) : location_(dir_.path() + "\\") {
    CopyFileOrFail(JoinPath(DistDir(), "TrelvoNR03.exe"), dir_ / "TrelvoNR03.exe");
    if (withLibrary) CopyFileOrFail(JoinPath(VirtualDisplayDir(), "Trelvo.dll"), dir_ / "Trelvo.dll");
    // The setup text goes between Invert=0 and the [Nascar2003] section, so it must end in \r\n or
    // its last line runs into that section header.
    WriteTextFile(dir_ / "Trelvo.ini", "[Setup]\r\nInvert=0\r\n" + setup + kNascarSection);
}

std::string Nr2003Install::BridgeCommandLine(const std::string& args) const {
    return "\"" + (dir_ / "TrelvoNR03.exe") + "\" " + args;
}

BridgeRun Nr2003Install::Play(const std::string& script, const std::string& bridgeArgs) {
    const std::string capture = dir_ / "capture.bin";
    // Removing the old capture keeps reports from an earlier Play in the same install out of this
    // run.
    DeleteFileA(capture.c_str());
    WriteTextFile(dir_ / "script.txt", script);
    ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", capture);
    BridgeRun run;
    Process sim("\"" + JoinPath(SimDir(), "NR2003Sim.exe") + "\" --log \"" + (dir_ / "sim.log") + "\" --script \"" +
                    (dir_ / "script.txt") + "\"",
                dir_.path());
    Process bridge(BridgeCommandLine(bridgeArgs), dir_.path());
    run.simEnded = sim.Wait(30000);
    run.bridgeEnded = bridge.Wait(30000);
    run.bridgeExitCode = bridge.ExitCode();
    run.simLog = ReadTextFile(dir_ / "sim.log");
    run.reports = ReadCapture(capture);
    return run;
}

std::vector<Report> WithSweep(const std::vector<Report>& reports) {
    std::vector<Report> all = StartupSweep();
    all.insert(all.end(), reports.begin(), reports.end());
    return all;
}

}  // namespace trelvo::nr2003::test
