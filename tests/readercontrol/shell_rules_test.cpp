// The control's rules: the debounce before attaching, the grace ticks after
// the game window goes, what every Run put does, captions, GameVer.
#include <gtest/gtest.h>

#include "tests/readercontrol/shell_fakes.h"

namespace trelvo::readers::test {
namespace {

class ShellTest : public testing::Test {
protected:
    // The raw builder pointer is taken before ownership moves into the shell, so it stays valid
    // only while shell lives.
    ShellTest() {
        auto owned = std::make_unique<CountingBuilder>();
        builder = owned.get();
        shell = std::make_unique<LoggerShell>(ShellIdentity{"GTR2", "GTR2 NOT FOUND"}, platform, events,
                                              std::move(owned));
        shell->InitProperties();
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) shell->Tick();
    }
    // Scanning with the window present, through the sixth tick.
    void Attach() {
        platform.windowPresent = true;
        shell->PutRun(true);
        Ticks(6);
        ASSERT_TRUE(shell->Attached());
        ASSERT_EQ(shell->Caption(), kCaptionLogging);
    }
    // Needs at least one raised event. Empty means no data, size 0 and no error.
    bool LastEventEmpty() const {
        const RaisedEvent& e = events.raised.back();
        return e.data.empty() && e.size == 0 && !e.error;
    }

    // Declared before shell, so the shell is destroyed first and can still close handles through
    // platform and report to events.
    FakePlatform platform;
    RecordingEvents events;
    CountingBuilder* builder = nullptr;
    std::unique_ptr<LoggerShell> shell;
};

TEST_F(ShellTest, StartsDisabledWithTheDesignDefaults) {
    EXPECT_EQ(shell->Caption(), kCaptionDisabled);
    EXPECT_FALSE(shell->Run());
    EXPECT_EQ(shell->ScanTime(), 50);
    EXPECT_FALSE(events.timerEnabled);
    EXPECT_EQ(events.interval, 50);
    EXPECT_TRUE(shell->HandleClosed());
    EXPECT_EQ(shell->GameVer(), L"1.1.0.0");
}

TEST_F(ShellTest, WithoutTheGameEveryTickRaisesAnEmptyRecordAndShowsNotFound) {
    // The window is absent, so each tick looks it up by the identity's title "GTR2", raises one
    // empty event and shows the not-found caption. It never opens a process or builds a record.
    shell->PutRun(true);
    EXPECT_EQ(shell->Caption(), kCaptionScanning);
    EXPECT_TRUE(events.timerEnabled);
    for (int tick = 1; tick <= 4; ++tick) {
        shell->Tick();
        ASSERT_EQ(events.raised.size(), size_t(tick));
        EXPECT_TRUE(LastEventEmpty());
        EXPECT_EQ(shell->Caption(), "GTR2 NOT FOUND") << "tick " << tick;
    }
    EXPECT_EQ(platform.titlesLookedFor, std::vector<std::string>(4, "GTR2"));
    EXPECT_TRUE(platform.opened.empty());
    EXPECT_EQ(builder->builds, 0);
}

TEST_F(ShellTest, FiveWaitingTicksThenTheSixthOpensTheProcessAndRaisesTheFirstRecord) {
    platform.windowPresent = true;
    shell->PutRun(true);
    // The counter follows the tick number from 1 to 5 while nothing is opened.
    for (int tick = 1; tick <= 5; ++tick) {
        shell->Tick();
        EXPECT_TRUE(LastEventEmpty()) << "tick " << tick;
        EXPECT_EQ(shell->AttachCounter(), tick);
        EXPECT_EQ(shell->Caption(), kCaptionScanning) << "waiting leaves the caption";
    }
    EXPECT_TRUE(platform.opened.empty());
    shell->Tick();
    ASSERT_EQ(platform.opened, std::vector<uint32_t>{FakePlatform::kProcessId});
    EXPECT_EQ(shell->Caption(), kCaptionLogging);
    EXPECT_FALSE(shell->HandleClosed());
    EXPECT_EQ(shell->AttachCounter(), 0);
    EXPECT_EQ(builder->builds, 1);
    // The build reads through exactly the handle that was just opened.
    EXPECT_EQ(platform.readThrough.back(), platform.handles.back());
    EXPECT_EQ(events.raised.back().data, std::wstring(L"Driver") + L'\0' + L"1");
    // "Driver" (6) plus the NUL plus "1" makes 8.
    EXPECT_EQ(events.raised.back().size, 8);
    EXPECT_EQ(events.raised.size(), 6u);
}

TEST_F(ShellTest, AWindowLostWhileWaitingRestartsTheCount) {
    platform.windowPresent = true;
    shell->PutRun(true);
    Ticks(4);
    // A single tick without the window drops the count to 0. The full five waiting ticks are then
    // needed again, and the sixth tick after the window returns attaches.
    platform.windowPresent = false;
    shell->Tick();
    EXPECT_EQ(shell->AttachCounter(), 0);
    platform.windowPresent = true;
    Ticks(5);
    EXPECT_FALSE(shell->Attached());
    EXPECT_TRUE(platform.opened.empty());
    shell->Tick();
    EXPECT_TRUE(shell->Attached());
    EXPECT_EQ(platform.opened.size(), 1u);
}

TEST_F(ShellTest, ThreeGraceTicksThenTheFourthDetachesAndClosesTheHandleOnce) {
    Attach();
    const uintptr_t handle = platform.handles.back();
    const int buildsBefore = builder->builds;
    platform.windowPresent = false;
    // During grace each tick still builds and raises a record and keeps the logging caption.
    for (int tick = 1; tick <= 3; ++tick) {
        shell->Tick();
        EXPECT_TRUE(shell->Attached()) << "grace tick " << tick;
        EXPECT_FALSE(LastEventEmpty());
        EXPECT_EQ(shell->Caption(), kCaptionLogging);
    }
    EXPECT_EQ(builder->builds, buildsBefore + 3);
    EXPECT_TRUE(platform.closed.empty());

    // The fourth missing tick detaches, raises an empty event and closes exactly the handle that
    // was opened.
    shell->Tick();
    EXPECT_FALSE(shell->Attached());
    EXPECT_TRUE(LastEventEmpty());
    EXPECT_EQ(shell->Caption(), "GTR2 NOT FOUND");
    EXPECT_EQ(platform.closed, std::vector<uintptr_t>{handle});
    EXPECT_TRUE(shell->HandleClosed());

    // Later ticks and Run puts must not close the already closed handle again.
    Ticks(3);
    shell->PutRun(true);
    shell->PutRun(false);
    EXPECT_EQ(platform.closed.size(), 1u) << "a closed handle is not closed again";
}

TEST_F(ShellTest, TheWindowComingBackDuringGraceKeepsTheOpenHandle) {
    Attach();
    platform.windowPresent = false;
    Ticks(2);
    platform.windowPresent = true;
    // The window returns after two grace ticks: the count reads 0 again, the handle stays open and
    // no new open happens.
    shell->Tick();
    EXPECT_TRUE(shell->Attached());
    EXPECT_EQ(shell->AttachCounter(), 0);
    EXPECT_EQ(platform.opened.size(), 1u);
    platform.windowPresent = false;
    Ticks(3);
    EXPECT_TRUE(shell->Attached()) << "the count restarted, three grace ticks again";
    EXPECT_TRUE(platform.closed.empty());
}

TEST_F(ShellTest, EveryTickRaisesExactlyOneEvent) {
    platform.windowPresent = true;
    shell->PutRun(true);
    Ticks(8);
    platform.windowPresent = false;
    // Eight scanning and attached ticks, then three grace and three detached ticks, give 14
    // events, one per tick.
    Ticks(6);
    EXPECT_EQ(events.raised.size(), 14u);
}

// attachFirst runs Attach; runBefore alone only turns Run on. closes is the number of handle
// closes expected in total.
struct RunPutCase {
    const char* name;
    bool attachFirst;
    bool runBefore;
    bool newRun;
    const char* captionAfter;
    size_t closes;
};

class RunPutTest : public ShellTest, public testing::WithParamInterface<RunPutCase> {};

TEST_P(RunPutTest, DetachesAndSetsTheCaption) {
    const RunPutCase& c = GetParam();
    if (c.attachFirst)
        Attach();
    else if (c.runBefore)
        shell->PutRun(true);
    const size_t captionsBefore = events.captions.size();
    const std::string captionBefore = shell->Caption();
    events.changed.clear();

    shell->PutRun(c.newRun);

    EXPECT_EQ(shell->Caption(), c.captionAfter);
    // A caption left unchanged, other than Scanning, must not raise a CaptionChanged notice;
    // OffWhileDisabled and OnWhileAttached check this.
    if (shell->Caption() == captionBefore && c.captionAfter != std::string(kCaptionScanning)) {
        EXPECT_EQ(events.captions.size(), captionsBefore) << "no caption was set";
    }
    // Every put detaches and leaves the handle closed, even a put of true while attached. The
    // timer follows the new value, and exactly one Run notice is raised.
    EXPECT_EQ(platform.closed.size(), c.closes);
    EXPECT_FALSE(shell->Attached());
    EXPECT_TRUE(shell->HandleClosed());
    EXPECT_EQ(shell->Run(), c.newRun);
    EXPECT_EQ(events.timerEnabled, c.newRun);
    EXPECT_EQ(events.changed, std::vector<std::string>{"Run"});
}

// Only the two cases that attached first had a handle to close.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunPutTest,
    testing::Values(RunPutCase{"OnFromDisabled", false, false, true, kCaptionScanning, 0},
                    RunPutCase{"OnWhileAttached", true, true, true, kCaptionLogging, 1},
                    RunPutCase{"OffWhileAttached", true, true, false, kCaptionDisabled, 1},
                    RunPutCase{"OffWhileDisabled", false, false, false, kCaptionDisabled, 0},
                    RunPutCase{"OffWhileScanning", false, true, false, kCaptionDisabled, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, ARunPutWhileAttachedReattachesAfterTheWait) {
    Attach();
    // Putting true while attached restarts the debounce: five ticks wait, and the sixth opens the
    // process a second time.
    shell->PutRun(true);
    Ticks(5);
    EXPECT_FALSE(shell->Attached());
    EXPECT_EQ(platform.opened.size(), 1u);
    shell->Tick();
    EXPECT_TRUE(shell->Attached());
    EXPECT_EQ(platform.opened.size(), 2u);
}

TEST_F(ShellTest, ARunPutKeepsTheWaitingCountAlreadyHeld) {
    platform.windowPresent = true;
    shell->PutRun(true);
    Ticks(3);
    // A put while scanning keeps the count of 3, so two more waiting ticks pass and the sixth tick
    // overall attaches.
    shell->PutRun(true);
    EXPECT_EQ(shell->AttachCounter(), 3);
    Ticks(2);
    EXPECT_FALSE(shell->Attached());
    shell->Tick();
    EXPECT_TRUE(shell->Attached());
}

TEST_F(ShellTest, AProcessThatCannotBeOpenedStillCountsAsAttachedAndIsTriedEveryTick) {
    platform.windowPresent = true;
    platform.openFails = true;
    shell->PutRun(true);
    // A failed open still sets Attached, but the caption stays Scanning, the handle counts as
    // closed, and the build reads through handle 0.
    Ticks(6);
    EXPECT_TRUE(shell->Attached());
    EXPECT_EQ(shell->Caption(), kCaptionScanning);
    EXPECT_TRUE(shell->HandleClosed());
    EXPECT_EQ(platform.readThrough.back(), 0u);
    EXPECT_EQ(builder->builds, 1);
    // Each later tick tries the open again: 1 + 2 = 3 opens.
    Ticks(2);
    EXPECT_EQ(platform.opened.size(), 3u);
    platform.openFails = false;
    shell->Tick();
    EXPECT_EQ(shell->Caption(), kCaptionLogging);
    EXPECT_FALSE(shell->HandleClosed());
    // The failed opens yielded no handle, so there was nothing to close.
    EXPECT_TRUE(platform.closed.empty());
}

TEST_F(ShellTest, ErrorIsTrueOnlyInTheEventThatCarriesTheErrorRecord) {
    Attach();
    builder->next = CountingBuilder::Next::Error;
    shell->Tick();
    EXPECT_TRUE(events.raised.back().error);
    // 34 is the length of the error text.
    EXPECT_EQ(events.raised.back().size, 34);
    // With Leave the text stays in the record, yet the event carries no error: error is set only
    // in the tick that built the error record.
    builder->next = CountingBuilder::Next::Leave;
    shell->Tick();
    EXPECT_FALSE(events.raised.back().error);
    EXPECT_EQ(events.raised.back().data, L"Memory read code returned an Error");
}

TEST_F(ShellTest, ScanTimeSetsTheTimerIntervalSignExtended) {
    shell->PutScanTime(120);
    EXPECT_EQ(shell->ScanTime(), 120);
    EXPECT_EQ(events.interval, 120);
    // A negative value is kept as is in both ScanTime and the interval, and each put raises its
    // own notice.
    shell->PutScanTime(-5);
    EXPECT_EQ(shell->Interval(), -5);
    EXPECT_EQ(shell->ScanTime(), -5);
    EXPECT_EQ(events.changed, (std::vector<std::string>{"ScanTime", "ScanTime"}));
}

TEST_F(ShellTest, GameVerTakesOnlyTheTwoBuildNumbers) {
    struct Put {
        std::wstring text;
        const wchar_t* stored;
        size_t builderCalls;
    };
    const Put puts[] = {
        {L"1.1.0.0", L"1.1.0.0", 0},          {L"2.0.0.0", L"1.1.0.0", 0},
        {L"", L"1.1.0.0", 0},                 {L"1.0.0.0 ", L"1.1.0.0", 0},
        {L"1.0.0", L"1.1.0.0", 0},            {L"1.0.0.0", L"1.0.0.0", 1},
        {L"1.0.0.0", L"1.0.0.0", 1},          {std::wstring(L"1.1.0.0\0x", 9), L"1.0.0.0", 1},
        {L"1.1.0.0", L"1.1.0.0", 2},
    };
    for (const Put& put : puts) {
        shell->PutGameVer(put.text);
        EXPECT_EQ(shell->GameVer(), put.stored);
        EXPECT_EQ(builder->gameVers.size(), put.builderCalls);
    }
    EXPECT_EQ(builder->gameVers, (std::vector<std::wstring>{L"1.0.0.0", L"1.1.0.0"}));
    EXPECT_TRUE(events.changed.empty()) << "GameVer gives no property-changed notice";
}

TEST_F(ShellTest, AGameVerPutWhileAttachedSwitchesAtOnce) {
    Attach();
    // While attached, the builder switches at once, with no detach and no close.
    shell->PutGameVer(L"1.0.0.0");
    EXPECT_EQ(builder->gameVers, std::vector<std::wstring>{L"1.0.0.0"});
    EXPECT_TRUE(shell->Attached());
    EXPECT_TRUE(platform.closed.empty());
}

TEST_F(ShellTest, InitPropertiesClosesAHandleStillOpen) {
    Attach();
    const uintptr_t handle = platform.handles.back();
    // InitProperties closes the open handle and disables the control, and destroying the shell
    // afterwards does not close it a second time.
    shell->InitProperties();
    EXPECT_EQ(platform.closed, std::vector<uintptr_t>{handle});
    EXPECT_TRUE(shell->HandleClosed());
    EXPECT_EQ(shell->Caption(), kCaptionDisabled);
    shell.reset();
    EXPECT_EQ(platform.closed.size(), 1u) << "closed once";
}

TEST_F(ShellTest, LettingTheControlGoClosesAHandleStillOpen) {
    Attach();
    const uintptr_t handle = platform.handles.back();
    // Destroying the shell closes the handle that is still open.
    shell.reset();
    EXPECT_EQ(platform.closed, std::vector<uintptr_t>{handle});
}

}  // namespace
}  // namespace trelvo::readers::test
