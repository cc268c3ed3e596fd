// Process tests, finding, terminating and starting real processes under Wine.
#include <gtest/gtest.h>

#include <map>

#include "panel/serving/process_control.h"
#include "panel/serving/serving.h"
#include "tests/support/test_support.h"

namespace trelvo::panel {
namespace {

using trelvo::test::JoinPath;
using trelvo::test::Process;
using trelvo::test::TempDir;
using trelvo::test::WaitUntil;

std::string IdleExe() { return JoinPath(trelvo::test::BuildDir() + "\\tests", "panelserving_idle.exe"); }

// Runs the idle stand-in under the given file name from folder.
Process StartAs(const TempDir& folder, const std::string& name) {
    std::string exe = folder / name;
    // The copy is skipped when the file already exists, so a second start under the same name
    // reuses it.
    if (!trelvo::test::FileExists(exe)) trelvo::test::CopyFileOrFail(IdleExe(), exe);
    Process process("\"" + exe + "\"", folder.path());
    EXPECT_TRUE(process.started()) << exe;
    EXPECT_TRUE(WaitUntil([&] { return trelvo::test::FileExists(exe + ".started"); }, 10000)) << exe;
    return process;
}

struct NameCase {
    const char* running;
    const char* asked;
    bool found;
};

class IsProcessRunningTest : public testing::TestWithParam<NameCase> {};

TEST_P(IsProcessRunningTest, NeedsTheWholeNameInAnyCase) {
    TempDir folder;
    Process process = StartAs(folder, GetParam().running);
    EXPECT_EQ(IsProcessRunning(GetParam().asked), GetParam().found) << GetParam().running << " / " << GetParam().asked;
}

// A match needs the whole file name, though case is ignored. A longer name, a shorter name, or an
// extra ".exe" does not match.
INSTANTIATE_TEST_SUITE_P(Cases, IsProcessRunningTest,
                         testing::Values(NameCase{"rfactor.exe", "rfactor.exe", true},
                                         NameCase{"RFactor.EXE", "rfactor.exe", true},
                                         NameCase{"rfactor.exe", "RFACTOR.EXE", true},
                                         NameCase{"xrfactor.exe", "rfactor.exe", false},
                                         NameCase{"rfactor.exe", "factor.exe", false},
                                         NameCase{"rfactor.exe.exe", "rfactor.exe", false}));

TEST(IsProcessRunningTest, FindsNothingOnceTheProcessEnded) {
    TempDir folder;
    Process process = StartAs(folder, "GTL.exe");
    EXPECT_TRUE(IsProcessRunning("GTL.exe"));
    process.Kill();
    // Polls for up to 5 s, since the ended process may still be listed briefly after Kill.
    EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("GTL.exe"); }, 5000));
}

// The name is compared case-insensitively against the end of each process name. TrelvoLFS.exe and
// OldTrelvoLFS.exe end with it and are ended, while LFS.exe is only a suffix of the name and
// survives.
TEST(KillAppByNameTest, EndsEveryProcessWhoseNameEndsWithTheName) {
    TempDir folder;
    Process exact = StartAs(folder, "TrelvoLFS.exe");
    Process longer = StartAs(folder, "OldTrelvoLFS.exe");
    Process shorter = StartAs(folder, "LFS.exe");
    Process other = StartAs(folder, "TrelvoNR03.exe");
    KillAppByName("trelvolfs.EXE");
    EXPECT_TRUE(exact.Wait(5000));
    EXPECT_TRUE(longer.Wait(5000));
    EXPECT_TRUE(shorter.Running());
    EXPECT_TRUE(other.Running());
}

TEST(StartMinimisedTest, StartsTheProgramMinimisedWithItsArgumentInOurDirectory) {
    TempDir folder;
    trelvo::test::CopyFileOrFail(IdleExe(), folder / "TrelvoNR03.exe");
    ASSERT_TRUE(StartMinimised(folder.path(), "TrelvoNR03.exe", "9200"));
    std::string note = folder / "TrelvoNR03.exe.started";
    ASSERT_TRUE(WaitUntil([&] { return trelvo::test::FileExists(note); }, 10000));
    EXPECT_TRUE(IsProcessRunning("TrelvoNR03.exe"));
    KillAppByName("TrelvoNR03.exe");
    EXPECT_TRUE(WaitUntil([] { return !IsProcessRunning("TrelvoNR03.exe"); }, 5000));

    char directory[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, directory);
    std::string text = trelvo::test::ReadTextFile(note);
    EXPECT_EQ(text, "\"" + (folder / "TrelvoNR03.exe") + "\" 9200\n2\n" + directory + "\n");
}

TEST(StartMinimisedTest, MissingProgramStartsNothing) {
    TempDir folder;
    // With no program file in the folder, StartMinimised returns false.
    EXPECT_FALSE(StartMinimised(folder.path(), "TrelvoLFS.exe", ""));
}

TEST(PanelFolderTest, IsTheFolderOfTheRunningProgram) {
    // The test executable's name is expected inside PanelFolder, so PanelFolder must be the
    // running program's folder.
    EXPECT_TRUE(trelvo::test::FileExists(JoinPath(PanelFolder(), "panelserving_process_test.exe"))) << PanelFolder();
}

// Form1's side of the tick, recorded.
class RecordingHost : public PanelHost {
public:
    // Records each PanelHost call as a line in log, and tracks running so AppRunning reflects the
    // last SetRunning.
    bool AppRunning() const override { return running; }
    void SetReaderRun(int page, bool run) override { log.push_back("Run " + std::to_string(page) + (run ? " on" : " off")); }
    void SelectPage(int page) override { log.push_back("Page " + std::to_string(page)); }
    void SetRunning(bool on) override {
        running = on;
        log.push_back(on ? "SetRunning on" : "SetRunning off");
    }
    bool PitSpeed() const override { return true; }
    bool Stall() const override { return true; }
    int LimDisplay() const override { return 76; }
    int StallDisplay() const override { return 32; }
    std::string NeutralChoice(int) const override { return "-"; }
    // Returns the log and leaves it empty, so each check sees only one tick's calls.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    bool running = false;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
// The stop sequence: the reader runs of pages 2, 3 and 4 are turned off, then SetRunning off.
const Log kStopped = {"Run 2 off", "Run 3 off", "Run 4 off", "SetRunning off"};

TEST(SupervisionTickTest, ServesTheGameFoundAndStopsWhenNoneRuns) {
    TempDir folder;
    RecordingHost host;
    // Even when nothing was running, a tick with no game sends the full stop sequence.
    SupervisionTick(host);
    EXPECT_EQ(host.Take(), kStopped);

    Process game = StartAs(folder, "GTR2.exe");
    Process nr2003 = StartAs(folder, "NR2003.exe");
    SupervisionTick(host);
    // With GTR2 and NR2003 both running, page 3 is served. A second tick in the same state changes
    // nothing, so it logs nothing.
    EXPECT_EQ(host.Take(), (Log{"Run 3 on", "Page 3", "SetRunning on"}));
    SupervisionTick(host);
    EXPECT_TRUE(host.Take().empty());

    game.Kill();
    ASSERT_TRUE(WaitUntil([] { return !IsProcessRunning("GTR2.exe"); }, 5000));
    SupervisionTick(host);  // NASCAR Racing 2003 still runs: serving goes on
    EXPECT_TRUE(host.Take().empty());
    EXPECT_TRUE(host.running);

    Process lfsBridge = StartAs(folder, "TrelvoLFS.exe");
    Process nrBridge = StartAs(folder, "TrelvoNR03.exe");
    nr2003.Kill();
    ASSERT_TRUE(WaitUntil([] { return !IsProcessRunning("NR2003.exe"); }, 5000));
    SupervisionTick(host);
    EXPECT_EQ(host.Take(), kStopped);
    EXPECT_TRUE(lfsBridge.Wait(5000));
    EXPECT_TRUE(nrBridge.Wait(5000));
}

TEST(SupervisionTickTest, LiveForSpeedWithoutItsBridgeBesideThePanelIsServedAnyway) {
    TempDir folder;
    RecordingHost host;
    Process lfs = StartAs(folder, "LFS.exe");
    SupervisionTick(host);
    // Live for Speed selects page 5 without any SetReaderRun call. TrelvoLFS.exe is not in
    // PanelFolder, so no bridge is started.
    EXPECT_EQ(host.Take(), (Log{"Page 5", "SetRunning on"}));
    EXPECT_FALSE(IsProcessRunning("TrelvoLFS.exe"));
    StartNr2003Bridge(9200);  // nor is TrelvoNR03.exe here: nothing starts
    EXPECT_FALSE(IsProcessRunning("TrelvoNR03.exe"));
}

}  // namespace
}  // namespace trelvo::panel
