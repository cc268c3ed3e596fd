// TrelvoLFS.exe under Wine, driven by the simulated Live for Speed, with the
// virtual display's capture file as the witness.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/win_handle.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

using Reports = std::vector<Report>;

// The library's LFS thresholds: 10 % per LED up to 100 %, so 5000 of XFG's
// 7978 (62 %) lights 6 LEDs. neutral "n" shows that RenewRPMs("LFS") followed Initalize.
constexpr char kLfsSection[] =
    "[LFS]\r\n1st=10\r\n2nd=20\r\n3rd=30\r\n4th=40\r\n5th=50\r\n6th=60\r\n7th=70\r\n8th=80\r\n9th=90\r\n"
    "10th=100\r\n11th=100\r\nneutral=n\r\nreverse=r\r\n";

// A temporary install of the bridge: its executable, the virtual-display Trelvo.dll and a
// Trelvo.ini of the given [Setup] lines plus kLfsSection, with the install location pointed at the
// folder while the object lives.
class Install {
public:
    // setupSection: the [Setup] lines of the working directory's Trelvo.ini.
    explicit Install(const std::string& setup = "[Setup]\r\nStall=True\r\nPitSpeed=True\r\n")
        : location_(dir_.path() + "\\") {
        CopyFileOrFail(JoinPath(DistDir(), "TrelvoLFS.exe"), dir_ / "TrelvoLFS.exe");
        CopyFileOrFail(JoinPath(VirtualDisplayDir(), "Trelvo.dll"), dir_ / "Trelvo.dll");
        WriteTextFile(dir_ / "Trelvo.ini", setup + kLfsSection);
        capture_ = dir_ / "capture.bin";
    }

    // workingDir: where the bridge looks for its settings; the install folder
    // unless given.
    Process Start(const std::string& capture = "", const std::string& workingDir = "") {
        // The variable is set only for this call; an empty capture argument picks the install's
        // own capture file.
        ScopedEnv env("TRELVO_VIRTUAL_DISPLAY", capture.empty() ? capture_ : capture);
        return Process("\"" + (dir_ / "TrelvoLFS.exe") + "\"", workingDir.empty() ? dir_.path() : workingDir);
    }

    const TempDir& dir() const { return dir_; }
    const std::string& capture() const { return capture_; }
    Reports Captured() const { return ReadCapture(capture_); }

private:
    TempDir dir_;
    // Must stay declared after dir_, since its initialiser reads dir_.path() and members are built
    // in declaration order.
    ScopedInstallLocation location_;
    std::string capture_;
};

// Runs the simulated game once with these datagrams and waits until it is done.
void Send(std::initializer_list<std::string> datagrams) {
    std::string cmd = "\"" + JoinPath(SimDir(), "OutGaugeSender.exe") + "\"";
    // Each datagram is one argument to the sender; an empty one still takes its place as rpm=0.
    for (const std::string& d : datagrams) cmd += " " + (d.empty() ? std::string("rpm=0") : d);
    Process sender(cmd, "", SW_HIDE);
    // A sender not finished within 15 s fails the test, and the command is printed with the
    // failure.
    ASSERT_TRUE(sender.Wait(15000)) << cmd;
    EXPECT_EQ(sender.ExitCode(), 0u) << cmd;
}

// Generous: a bridge started first in a fresh prefix, on a loaded machine, can
// take many seconds before its sweep.
bool WaitForReports(const std::string& capture, size_t count, DWORD ms = 30000) {
    // At least count, so reports beyond it do not spoil the wait; callers compare the exact
    // contents afterwards.
    return WaitUntil([&] { return ReadCapture(capture).size() >= count; }, ms);
}

void ExpectReports(const Reports& got, const Reports& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "report " << i << ": " << Describe(got[i]) << ", expected "
                                       << Describe(expected[i]);
}

Reports Plus(Reports a, std::initializer_list<Report> more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// Every thread of the bridge held still, so that datagrams queue up between
// two of its passes whatever its rhythm.
class Frozen {
public:
    // Suspends every thread the snapshot lists for pid; threads that cannot be opened or suspended
    // are skipped, so the destructor resumes and closes only those really held.
    explicit Frozen(DWORD pid) {
        UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
            if (entry.th32OwnerProcessID != pid) continue;
            HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (!thread) continue;
            // SuspendThread returns DWORD(-1) on failure; such a handle is closed at once instead
            // of being kept.
            if (SuspendThread(thread) == DWORD(-1)) {
                CloseHandle(thread);
                continue;
            }
            threads_.push_back(thread);
        }
        EXPECT_FALSE(threads_.empty()) << "no thread of process " << pid << " suspended";
    }
    ~Frozen() {
        for (HANDLE t : threads_) {
            ResumeThread(t);
            CloseHandle(t);
        }
    }

private:
    std::vector<HANDLE> threads_;
};

// The bridge stays suspended until Send returns, so all these datagrams are waiting when its next
// pass runs.
void SendWhileFrozen(Process& bridge, std::initializer_list<std::string> datagrams) {
    Frozen frozen(bridge.pid());
    Send(datagrams);
}

// The datagram after which every earlier effect must be in the capture.
constexpr char kMarker[] = "rpm=7978,gear=10,car=XFG";  // ninth gear, 11 LEDs
// Gear byte 10 becomes gear code 9, and 7978 is XFG's whole limit, so every LED is lit.
const Report kMarkerReport = MakeReport(9, 11);

void SendMarkerAndWait(const Install& install, size_t before) {
    Send({kMarker});
    // Requiring growth past before keeps a marker already at the end of the capture from
    // satisfying the wait early.
    ASSERT_TRUE(WaitUntil([&] { return install.Captured().size() > before && install.Captured().back() == kMarkerReport; },
                          30000));
}

Process StartAndWaitForSweep(Install& install) {
    Process bridge = install.Start();
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // missing sweep still fails the later comparisons.
    EXPECT_TRUE(WaitForReports(install.capture(), StartupSweep().size())) << "no start-up sweep";
    return bridge;
}

TEST(LfsBridge, StartupSweepThenBlankThenOneUpdatePerDatagram) {
    Install install;
    Process bridge = StartAndWaitForSweep(install);
    // Gives the bridge time to send anything beyond the sweep, which the exact comparison would
    // then catch.
    Sleep(Scaled(300));
    ExpectReports(install.Captured(), StartupSweep());

    // The reports each datagram must add: 5000 of XFG's 7978 is 62 %, six LEDs, and gear byte 4 is
    // code 3; MOD's 4000 is its own peak so far, 100 % and eleven LEDs, and its 2000 then half,
    // five; a limiter or stall sends bars and gear as two reports, each keeping the other half as
    // it was, so the limiter gives (1,3) then ('L',3), and the size=92 datagram is taken.
    struct Step {
        const char* datagram;
        Reports reports;
    } steps[] = {
        {"rpm=5000,gear=4,car=XFG", {MakeReport(3, 6)}},
        {"rpm=900.9,gear=1,car=XFG", {MakeReport('n', 1)}},
        {"rpm=3000,gear=0,car=XFG", {MakeReport('r', 3)}},
        {"rpm=15000,gear=9,car=BF1", {MakeReport(8, 7)}},
        {"rpm=4000,gear=2,car=MOD", {MakeReport(1, 11)}},  // unknown car: its own highest so far
        {"rpm=2000,gear=2,car=MOD", {MakeReport(1, 5)}},
        {"rpm=3000,gear=3,flags=8,car=XFG", {MakeReport(1, 3), MakeReport('L', 3)}},
        {"rpm=0,gear=3,car=XFG", {MakeReport('L', 11), MakeReport(32, 11)}},
        {"rpm=5000,gear=6,car=XFG,size=92", {MakeReport(5, 6)}},
    };
    Reports expected = StartupSweep();
    for (const Step& s : steps) {
        Send({s.datagram});
        expected.insert(expected.end(), s.reports.begin(), s.reports.end());
        ASSERT_TRUE(WaitForReports(install.capture(), expected.size())) << s.datagram;
        Reports got = install.Captured();
        // Reports beyond those expected so far are cut off here; the final comparison after the
        // marker catches any extra.
        got.resize(expected.size());
        ExpectReports(got, expected);
    }
    SendMarkerAndWait(install, expected.size());
    ExpectReports(install.Captured(), Plus(expected, {kMarkerReport}));
}

TEST(LfsBridge, OnlyTheNewestOfThreeQueuedDatagramsIsShown) {
    Install install;
    Process bridge = StartAndWaitForSweep(install);
    // Only 3000 in gear byte 4 should show: 3000 of 7978 is 37 %, three LEDs, gear code 3.
    SendWhileFrozen(bridge, {"rpm=1000,gear=2", "rpm=2000,gear=3", "rpm=3000,gear=4"});
    SendMarkerAndWait(install, StartupSweep().size());
    ExpectReports(install.Captured(), Plus(StartupSweep(), {MakeReport(3, 3), kMarkerReport}));
}

TEST(LfsBridge, OversizeAndShortDatagramsAreDropped) {
    Install install;
    Process bridge = StartAndWaitForSweep(install);
    // Each dropped datagram comes after a good one: shown, it would hide it.
    struct Case {
        const char* good;
        const char* dropped;
        Report shown;
    } cases[] = {
        {"rpm=1000,gear=2", "rpm=7000,gear=7,size=97", MakeReport(1, 1)},
        {"rpm=2000,gear=3", "rpm=7000,gear=7,size=200", MakeReport(2, 2)},
        {"rpm=3000,gear=4", "rpm=7000,gear=7,size=91", MakeReport(3, 3)},
        {"rpm=4000,gear=5", "rpm=7000,gear=7,size=11", MakeReport(4, 5)},
    };
    Reports expected = StartupSweep();
    for (const Case& c : cases) {
        // Both arrive in one pass, so if the oversize or short datagram were taken it would
        // replace the good one as the newest.
        SendWhileFrozen(bridge, {c.good, c.dropped});
        expected.push_back(c.shown);
        ASSERT_TRUE(WaitForReports(install.capture(), expected.size())) << c.dropped;
    }
    SendMarkerAndWait(install, expected.size());
    ExpectReports(install.Captured(), Plus(expected, {kMarkerReport}));
}

TEST(LfsBridge, WarningSettingsComeFromTheWorkingDirectory) {
    const char kStall[] = "rpm=0,gear=4";
    const char kLimiter[] = "rpm=5000,gear=4,flags=8";
    // A [Setup] without a key keeps its default, so Name=Ann means both warnings on with displays
    // 76 and 32; a display of 0 sends the gear code for the limiter, giving (3,3) twice, and no
    // gear at all for the stall.
    struct Case {
        const char* setup;
        Reports afterStall, afterLimiter;
    } cases[] = {
        {"[Setup]\r\nStall=False\r\nPitSpeed=False\r\n", {MakeReport(3, 0)}, {MakeReport(3, 6)}},
        {"[Setup]\r\nStall=True\r\nPitSpeed=False\r\n", {MakeReport(32, 11), MakeReport(32, 11)}, {MakeReport(3, 6)}},
        {"[Setup]\r\nName=Ann\r\n", {MakeReport(32, 11), MakeReport(32, 11)}, {MakeReport(32, 3), MakeReport('L', 3)}},
        {"[Setup]\r\nStall=False\r\nLimitDisplay=0\r\nStallDisplay=0\r\n", {MakeReport(3, 0)},
         {MakeReport(3, 3), MakeReport(3, 3)}},
        {"[Setup]\r\nPitSpeed=False\r\nStallDisplay=0\r\n", {MakeReport(32, 11)}, {MakeReport(3, 6)}},
    };
    // A fresh install and bridge for each case keep one case's capture and blink counter out of
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // The install folder says the opposite: only the working directory counts.
        Install install("[Setup]\r\nStall=T\r\nPitSpeed=T\r\nLimitDisplay=76\r\nStallDisplay=32\r\n");
        TempDir workingDir;
        WriteTextFile(workingDir / "Trelvo.ini", c.setup);
        Process bridge = install.Start("", workingDir.path());
        ASSERT_TRUE(WaitForReports(install.capture(), StartupSweep().size()));
        Reports expected = StartupSweep();
        Send({kStall});
        expected.insert(expected.end(), c.afterStall.begin(), c.afterStall.end());
        ASSERT_TRUE(WaitForReports(install.capture(), expected.size()));
        Send({kLimiter});
        expected.insert(expected.end(), c.afterLimiter.begin(), c.afterLimiter.end());
        ASSERT_TRUE(WaitForReports(install.capture(), expected.size()));
        SendMarkerAndWait(install, expected.size());
        ExpectReports(install.Captured(), Plus(expected, {kMarkerReport}));
    }
}

// Filled by FindErrorBox: the process to look for, and its window titled Error once found.
struct MessageBoxFound {
    DWORD pid;
    HWND box = nullptr;
};

// Returning FALSE stops EnumWindows at the first match; a title longer than the buffer is cut
// short and so never equals "Error".
BOOL CALLBACK FindErrorBox(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<MessageBoxFound*>(param);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == found->pid && std::string(title) == "Error") {
        found->box = window;
        return FALSE;
    }
    return TRUE;
}

// A child whose text equals the string exactly clears it, which is how the caller learns of the
// match, and stops the enumeration.
BOOL CALLBACK HasText(HWND child, LPARAM param) {
    auto* text = reinterpret_cast<std::string*>(param);
    char buffer[256] = {};
    GetWindowTextA(child, buffer, sizeof buffer);
    if (*text == buffer) {
        text->clear();
        return FALSE;
    }
    return TRUE;
}

TEST(LfsBridge, ASecondInstanceReportsTheTakenPortAndIdles) {
    Install install;
    Process first = StartAndWaitForSweep(install);
    const std::string secondCapture = install.dir() / "second.bin";
    // Same install, so same settings and port as the first, but its own capture so the two
    // bridges' reports stay apart.
    Process second = install.Start(secondCapture);

    MessageBoxFound found{second.pid()};
    ASSERT_TRUE(WaitUntil([&] { 
        EnumWindows(FindErrorBox, LPARAM(&found));
        return found.box != nullptr;
    }, 15000))
        << "no \"Error\" box of the second bridge";
    std::string text = "ogInit: Socket bind failed";
    EnumChildWindows(found.box, HasText, LPARAM(&text));
    EXPECT_TRUE(text.empty()) << "the box does not say \"ogInit: Socket bind failed\"";
    EXPECT_EQ(ReadCapture(secondCapture).size(), 0u) << "the device was initialised before the box was closed";
    // Pressing OK lets the second bridge go on: it sweeps its own capture, but the port stays with
    // the first, so the marker must reach only the first capture.
    PostMessageA(found.box, WM_COMMAND, IDOK, 0);

    ASSERT_TRUE(WaitForReports(secondCapture, StartupSweep().size()));
    SendMarkerAndWait(install, StartupSweep().size());
    EXPECT_TRUE(second.Running());
    ExpectReports(ReadCapture(secondCapture), StartupSweep());
    ExpectReports(install.Captured(), Plus(StartupSweep(), {kMarkerReport}));
}

TEST(LfsBridge, EndsAtOnceWithoutTheDeviceLibrary) {
    TempDir dir;
    CopyFileOrFail(JoinPath(DistDir(), "TrelvoLFS.exe"), dir / "TrelvoLFS.exe");
    // Only the executable is copied into this bare folder, which is also its working directory.
    Process bridge("\"" + (dir / "TrelvoLFS.exe") + "\"", dir.path());
    ASSERT_TRUE(bridge.Wait(15000)) << "still running without Trelvo.dll";
    EXPECT_NE(bridge.ExitCode(), 0u);
}

}  // namespace
}  // namespace trelvo::test
