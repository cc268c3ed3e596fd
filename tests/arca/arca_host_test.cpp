// TrelvoARCA.dll inside the simulated ARCA host, driving the virtual display.
// The host runs in its own process from a temporary folder that also holds
// the virtual Trelvo.dll (the game's own folder comes first in the library
// search); the plug-in is loaded by path from a Plugins folder beside it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/display.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

constexpr char kPluginName[] = "Trelvo rFactor Plugin - 2007.12.11";
constexpr uint8_t kBlank = 32;
// Stall is on with StallDisplay 32, so a stalled engine blinks the LEDs under a blank digit; the
// [ARCA] section is the one the plug-in asks the device library to load.
constexpr char kDefaultSettings[] =
    "[Setup]\r\nStall=True\r\nStallDisplay=32\r\n"
    "[ARCA]\r\n1st=50%\r\n2nd=55%\r\n3rd=60%\r\n4th=65%\r\n5th=70%\r\n6th=75%\r\n7th=80%\r\n8th=85%\r\n"
    "9th=90%\r\n10th=95%\r\n11th=100%\r\nneutral=n\r\nreverse=r\r\n";
// The thresholds and neutral character of kDefaultSettings' [ARCA] section.
constexpr RpmThresholds kArcaThresholds = {50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
constexpr uint8_t kArcaNeutral = 'n';

// What the device library sends for the calls the plug-in makes, after the
// start-up: the expected capture, built call by call.
class ExpectedDisplay {
public:
    // Starts from the startup sweep, which slot 6 plays before any update in these runs; the
    // defaults match kDefaultSettings.
    explicit ExpectedDisplay(const RpmThresholds& thresholds = kArcaThresholds, uint8_t neutral = kArcaNeutral)
        : reports(StartupSweep()), thresholds_(thresholds), neutral_(neutral) {}

    // One plain update: the digit comes from the stored gear code through the device's digit rule,
    // and the LED count from CalcBars, so 9000 of 10000 with the [ARCA] thresholds gives 9 LEDs.
    void WriteReport(int32_t rpm, int32_t max, uint8_t code) {
        gear_ = code;
        reports.push_back(MakeReport(Digit(), CalcBars(rpm, max, thresholds_)));
    }
    // A stall frame is two reports, bars first and then the shown code, so the first still carries
    // the digit of the previous frame: after an update in gear 2, Stall(11, kBlank) adds digit 2
    // with 11 LEDs, then blank with 11 LEDs.
    void Stall(uint8_t bars, uint8_t shownCode) {
        reports.push_back(MakeReport(Digit(), bars));
        gear_ = shownCode;
        reports.push_back(MakeReport(Digit(), bars));
    }
    // What the plug-in's reset sends: the blank code with 0 LEDs, since 0 rpm reaches no
    // threshold.
    void Reset() { WriteReport(0, 6000, kBlank); }

    std::vector<Report> reports;

private:
    // Same digit rule as the device: gear 0 shows neutral_, with invert offset 0.
    uint8_t Digit() const { return DigitFor(gear_, neutral_, 'r', 0); }
    RpmThresholds thresholds_;
    uint8_t neutral_;
    uint8_t gear_ = kBlank;  // Initalize ends blank
};

// Outcome of one host process: its transcript lines, the reports the virtual display captured, and
// its exit code.
struct HostRun {
    std::vector<std::string> transcript;
    std::vector<Report> reports;
    DWORD exitCode = 0;
};

class ArcaHostTest : public testing::Test {
protected:
    // Builds the folder the host runs in; the settings file sits in the folder that location
    // names, so a test can rewrite it before Run.
    void SetUp() override {
        CopyFileOrFail(JoinPath(SimDir(), "ArcaHost.exe"), dir / "ArcaHost.exe");
        CopyFileOrFail(JoinPath(VirtualDisplayDir(), "Trelvo.dll"), dir / "Trelvo.dll");
        ASSERT_TRUE(CreateDirectoryA((dir / "Plugins").c_str(), nullptr));
        CopyFileOrFail(JoinPath(DistDir(), "TrelvoARCA.dll"), plugin);
        WriteTextFile(dir / "Trelvo.ini", kDefaultSettings);
    }

    HostRun Run(const std::vector<std::string>& commands) {
        const std::string capture = dir / "capture.bin";
        const std::string transcript = dir / "transcript.txt";
        const std::string script = dir / "script.txt";
        // Old files are removed so that a run which writes nothing cannot pass on what an earlier
        // Run in the same test left behind.
        DeleteFileA(capture.c_str());
        DeleteFileA(transcript.c_str());
        std::string text;
        // One command per CRLF line; the file is handed to the host as '@' followed by its path.
        for (const std::string& c : commands) text += c + "\r\n";
        WriteTextFile(script, text);

        // The host process inherits this variable, which tells the virtual device library which
        // file to write its reports to.
        ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", capture);
        HostRun run;
        Process host("\"" + (dir / "ArcaHost.exe") + "\" \"" + plugin + "\" \"" + transcript + "\" @" + script,
                     dir.path());
        EXPECT_TRUE(host.Wait(30000)) << "the host did not finish";
        run.exitCode = host.ExitCode();
        std::istringstream lines(ReadTextFile(transcript));
        for (std::string line; std::getline(lines, line);) run.transcript.push_back(line);
        run.reports = ReadCapture(capture);
        EXPECT_EQ(run.exitCode, 0u) << Transcript(run);
        // A transcript must end with the host's final "done"; an empty one fails too.
        EXPECT_FALSE(run.transcript.empty() || run.transcript.back() != "done") << Transcript(run);
        // The host measures every call: a slot that removes the wrong number
        // of argument bytes is noted on its line.
        for (const std::string& line : run.transcript)
            EXPECT_EQ(line.find("stack off"), std::string::npos) << Transcript(run);
        return run;
    }

    static std::string Transcript(const HostRun& run) {
        std::string s = "transcript:\n";
        for (const std::string& line : run.transcript) s += "  " + line + "\n";
        return s;
    }

    // The size is asserted first so the loop never indexes past either list; each mismatch shows
    // both reports decoded.
    static void ExpectReports(const HostRun& run, const std::vector<Report>& expected) {
        ASSERT_EQ(run.reports.size(), expected.size()) << Transcript(run);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(run.reports[i], expected[i])
                << "report " << i << ": " << Describe(run.reports[i]) << ", expected " << Describe(expected[i]);
    }

    static bool Contains(const HostRun& run, const std::string& line) {
        for (const std::string& l : run.transcript)
            if (l == line) return true;
        return false;
    }

    TempDir dir;
    // plugin and location are built from dir, which works only because dir is declared before
    // them.
    const std::string plugin = dir / "Plugins\\TrelvoARCA.dll";
    ScopedInstallLocation location{dir.path() + "\\"};
};

TEST_F(ArcaHostTest, ExportsAndDescriptor) {
    HostRun run = Run({"exports", "descriptor"});
    const std::vector<std::string> expected = {
        std::string("name ") + kPluginName,
        "version 1",
        "count 1",
        "info 0 descriptor",
        "info 1 null",
        "descriptor slot 1 InternalsPlugin",
        std::string("descriptor slot 2 ") + kPluginName + " - InternalsPlugin",
        "descriptor slot 3 Example Internals Plugin",
        "descriptor slot 4 9",
        "descriptor slot 5 Internals",
        "descriptor slot 6 3",
        "done",
    };
    EXPECT_EQ(run.transcript, expected);
    EXPECT_TRUE(run.reports.empty()) << "loading alone sends nothing";
}

TEST_F(ArcaHostTest, VtableHasExactlyTheGamesSlots) {
    HostRun run = Run({"create", "vtable 0", "destroy 0"});
    EXPECT_TRUE(Contains(run, "vtable code slots 28")) << Transcript(run);
}

TEST_F(ArcaHostTest, CreatedAndDestroyedThroughSlotsZeroAndOne) {
    // Each object answers slot 2 with the descriptor; slot 1 on object 1 gives no result and, with
    // no slot 6 yet, sends nothing.
    HostRun run = Run({"create", "create", "slot 0 2", "slot 1 2", "slot 1 1", "destroy 1", "destroy 0"});
    const std::vector<std::string> expected = {"created 0",          "created 1",   "slot 2 -> descriptor",
                                               "slot 2 -> descriptor", "slot 1 -> none", "destroyed 1",
                                               "destroyed 0",        "done"};
    EXPECT_EQ(run.transcript, expected);
    EXPECT_TRUE(run.reports.empty()) << "slot 1 before slot 6 must not reach the display";
}

TEST_F(ArcaHostTest, StartupSweepsThenBlanks) {
    // Slot 10 answers true and sends nothing; the captured reports are exactly the sweep played by
    // slot 6.
    HostRun run = Run({"create", "slot 0 10", "slot 0 6"});
    EXPECT_TRUE(Contains(run, "slot 10 -> true")) << Transcript(run);
    ExpectReports(run, StartupSweep());
}

TEST_F(ArcaHostTest, TelemetryUpdatesAndGearMapping) {
    // Telemetry arguments are object, gear, engine speed, maximum, and an optional repeat count.
    HostRun run = Run({"create", "slot 0 6", "telemetry 0 -1 5000 10000", "telemetry 0 0 7000.9 10000",
                       "telemetry 0 3 9999.5 10000", "telemetry 0 3 10000 10000", "telemetry 0 3 -3 7500",
                       "telemetry 0 3 0 0"});
    ExpectedDisplay want;
    // Gear -1 reaches the device as 114, and speeds are truncated (7000.9 to 7000, 9999.5 to
    // 9999).
    want.WriteReport(5000, 10000, 114);
    want.WriteReport(7000, 10000, 0);
    want.WriteReport(9999, 10000, 3);
    want.WriteReport(10000, 10000, 3);
    want.WriteReport(-3, 7500, 3);  // a negative speed is no stall
    want.WriteReport(0, 0, 3);      // no maximum: never a stall
    ExpectReports(run, want.reports);
    // The settings of the game's own section arrived: neutral "n", 11 LEDs only at 100 %.
    ASSERT_EQ(run.reports.size(), 18u);
    // Twelve sweep reports come first. 5000 of 10000 is 50 %, one LED in reverse; 7000 reaches 50
    // to 70 %, five; 9999 stays under 100 %, ten; 10000 lights all eleven.
    EXPECT_EQ(run.reports[12], MakeReport('r', 1));
    EXPECT_EQ(run.reports[13], MakeReport('n', 5));
    EXPECT_EQ(run.reports[14], MakeReport(3, 10));
    EXPECT_EQ(run.reports[15], MakeReport(3, 11));
}

TEST_F(ArcaHostTest, StallBlinks31On30Off31On) {
    // 92 frames cover one full cycle of 61 and the first 31 of the next; StallDisplay 32 keeps the
    // digit blank.
    HostRun run = Run({"create", "slot 0 6", "telemetry 0 2 0 7500 92"});
    ExpectedDisplay want;
    for (int i = 0; i < 92; ++i) want.Stall(i < 31 || i >= 61 ? 11 : 0, kBlank);
    ExpectReports(run, want.reports);
}

TEST_F(ArcaHostTest, FractionsBelowOneStallNegativesAndNoMaximumDoNot) {
    // 0.7 truncates to 0 and stalls; -3.0 and a zero maximum are plain updates.
    HostRun run = Run({"create", "slot 0 6", "telemetry 0 4 0.7 7500", "telemetry 0 4 -3.0 7500",
                       "telemetry 0 4 0 0"});
    ExpectedDisplay want;
    want.Stall(11, kBlank);
    want.WriteReport(-3, 7500, 4);
    want.WriteReport(0, 0, 4);
    ExpectReports(run, want.reports);
}

TEST_F(ArcaHostTest, NoStallBlinkWhenTheWarningIsOff) {
    // Without Stall=True, whether the key is absent or False, a stopped engine is an update; with
    // no [ARCA] section the device keeps its own thresholds and '-' for neutral.
    for (const char* setup : {"[Setup]\r\nStallDisplay=32\r\n", "[Setup]\r\nStall=False\r\nStallDisplay=32\r\n"}) {
        WriteTextFile(dir / "Trelvo.ini", setup);
        HostRun run = Run({"create", "slot 0 6", "telemetry 0 2 0 7500 3"});
        ExpectedDisplay want(DefaultGameSettings().thresholds, '-');
        for (int i = 0; i < 3; ++i) want.WriteReport(0, 7500, 2);
        ExpectReports(run, want.reports);
    }
}

TEST_F(ArcaHostTest, StallDisplayZeroShowsTheGear) {
    // StallDisplay 0 makes the stall frames show gear 2; 33 frames are 31 lit and 2 dark.
    WriteTextFile(dir / "Trelvo.ini", "[Setup]\r\nStall=True\r\nStallDisplay=0\r\n");
    HostRun run = Run({"create", "slot 0 6", "telemetry 0 2 0 7500 33"});
    ExpectedDisplay want(DefaultGameSettings().thresholds, '-');
    for (int i = 0; i < 33; ++i) want.Stall(i < 31 ? 11 : 0, 2);
    ExpectReports(run, want.reports);
}

TEST_F(ArcaHostTest, TwoObjectsShareTheBlinkCounter) {
    // Object 1's twenty frames are counts 20 to 39 of the same cycle. The update between them does
    // not reset it, so the last 25 frames run from 40: dark to 60, lit from 61.
    HostRun run = Run({"create", "create", "slot 0 6", "telemetry 0 2 0 7500 20", "telemetry 1 2 0 7500 20",
                       "telemetry 0 2 5000 7500", "telemetry 1 2 0 7500 25"});
    ExpectedDisplay want;
    for (int i = 0; i < 40; ++i) want.Stall(i < 31 ? 11 : 0, kBlank);
    want.WriteReport(5000, 7500, 2);
    // The first report of this stall still shows gear 2 from the update, before DisplayGear blanks
    // it.
    for (int i = 40; i < 65; ++i) want.Stall(i < 31 || i >= 61 ? 11 : 0, kBlank);
    ExpectReports(run, want.reports);
}

TEST_F(ArcaHostTest, SlotsOneSevenAndNineResetTheDisplay) {
    // Slots 7, 9 and 1 each blank the display after a 90 % frame (9 LEDs); destroy adds no report.
    HostRun run = Run({"create", "slot 0 6", "telemetry 0 3 9000 10000", "slot 0 7", "telemetry 0 3 9000 10000",
                       "slot 0 9", "telemetry 0 3 9000 10000", "slot 0 1", "destroy 0"});
    ExpectedDisplay want;
    for (int i = 0; i < 3; ++i) {
        want.WriteReport(9000, 10000, 3);
        want.Reset();
    }
    ExpectReports(run, want.reports);
    EXPECT_EQ(run.reports.back(), MakeReport(kBlank, 0));
}

// Every other slot is called with two arguments and must neither touch the display nor return
// anything but its default.
TEST_F(ArcaHostTest, DefaultSlotsReturnTheirDefaults) {
    std::vector<std::string> commands = {"create", "slot 0 6"};
    struct Slot {
        int slot;
        const char* result;
    };
    const Slot slots[] = {{3, "0"},     {4, "0"},     {5, "0"},     {8, "none"},   {11, "none"},  {12, "false"},
                          {13, "none"}, {14, "false"}, {15, "none"}, {16, "none"},  {17, "none"},  {18, "false"},
                          {19, "false"}, {20, "false"}, {21, "none"}, {22, "none"}, {23, "none"},  {25, "none"},
                          {26, "none"}, {27, "false"}};
    for (const Slot& s : slots) commands.push_back("slot 0 " + std::to_string(s.slot) + " 7 9");
    HostRun run = Run(commands);
    std::vector<std::string> expected = {"created 0", "slot 6 -> none"};
    for (const Slot& s : slots) expected.push_back("slot " + std::to_string(s.slot) + " -> " + s.result);
    expected.push_back("done");
    EXPECT_EQ(run.transcript, expected);
    ExpectReports(run, StartupSweep());  // none of them touches the display
}

TEST_F(ArcaHostTest, DisplaySlotsBeforeStartupSendNothing) {
    // Before slot 6 no command reaches the display; the eight lines are one per command plus
    // "done".
    HostRun run = Run({"create", "telemetry 0 3 9000 10000", "telemetry 0 3 0 7500 2", "slot 0 7", "slot 0 9",
                       "slot 0 1", "destroy 0"});
    EXPECT_EQ(run.transcript.size(), 8u) << Transcript(run);
    EXPECT_TRUE(run.reports.empty());
}

TEST_F(ArcaHostTest, MissingDeviceLibraryMeansNoDisplayCalls) {
    // Without the device library the plug-in still answers every command (nine lines for eight
    // commands), and no report is captured.
    ASSERT_TRUE(DeleteFileA((dir / "Trelvo.dll").c_str()));
    HostRun run = Run({"create", "slot 0 6", "telemetry 0 3 9000 10000", "telemetry 0 3 0 7500 2", "slot 0 7",
                       "slot 0 9", "slot 0 1", "destroy 0"});
    EXPECT_EQ(run.transcript.size(), 9u) << Transcript(run);
    EXPECT_TRUE(run.reports.empty());
}

TEST_F(ArcaHostTest, WithoutTheLocationEverySettingTakesItsDefault) {
    // Stall defaults to off, so a stopped engine is a plain update; the
    // device library too falls back to its defaults ("-" for neutral).
    for (bool tooLong : {false, true}) {
        // The first pass removes the location; the second sets one of over 250 characters. Both
        // must leave every setting at its default, so the two frames are updates in gear 0 showing
        // '-'.
        ScopedInstallLocation missing;
        std::unique_ptr<ScopedInstallLocation> longValue;
        if (tooLong) longValue = std::make_unique<ScopedInstallLocation>(dir.path() + "\\" + std::string(250, 'x') + "\\");
        HostRun run = Run({"create", "slot 0 6", "telemetry 0 0 0 7500 2"});
        ExpectedDisplay want(DefaultGameSettings().thresholds, '-');
        want.WriteReport(0, 7500, 0);
        want.WriteReport(0, 7500, 0);
        ExpectReports(run, want.reports);
    }
}

}  // namespace
}  // namespace trelvo::test
