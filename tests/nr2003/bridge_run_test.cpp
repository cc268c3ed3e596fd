// The bridge's whole sequence in this process: connect, ask, wait for the
// game, samples and events, the end of the game's activity, close, blank.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "bridges/nr2003/bridge.h"
#include "bridges/nr2003/telemetry_client.h"
#include "tests/nr2003/fake_game.h"
#include "tests/nr2003/recording_device.h"

namespace trelvo::nr2003 {
namespace {

using namespace trelvo::nr2003::test;

// Shared with the sleep and wait callbacks. RunBridge takes those as plain function pointers, so
// they cannot capture the test's locals.
FakeGame* theGame = nullptr;
std::vector<uint32_t> sleeps;
std::vector<uint8_t> toSim;
// Clears the active flag once the bridge has read everything. It is joined after RunBridge and in
// TearDown, before the game it points at is destroyed.
std::thread gameEnds;

// Payloads in the layout the bridge reads: the speed as a float at offset 0 of 12 bytes, and the
// gear as an int32 at offset 16 of 20 bytes.
std::vector<uint8_t> Engine(float rpm) {
    std::vector<uint8_t> p(12, 0);
    std::memcpy(p.data(), &rpm, 4);
    return p;
}
std::vector<uint8_t> Drive(int32_t gear) {
    std::vector<uint8_t> p(20, 0);
    std::memcpy(p.data() + 16, &gear, 4);
    return p;
}

// The game becomes active during the second wait for it.
void GameWakesOnSecondSleep(uint32_t ms) {
    sleeps.push_back(ms);
    // The game opens only at the first sleep, so what it takes from the to-sim ring is what the
    // bridge sent before waiting: the request and two commands.
    if (sleeps.size() == 1) {
        theGame->Open();
        toSim = theGame->TakeToSim();
    }
    if (sleeps.size() != 2) return;
    // Two samples with event 129 between them: 7321.9 with gear 3, then gear -1 alone, which goes
    // on from the speed of 0 that the blank left.
    theGame->SendMessage(4, Engine(7321.9f));
    theGame->SendMessage(5, Drive(3));
    theGame->SendMessage(255, {});
    theGame->SendMessage(129, {1});
    theGame->SendMessage(5, Drive(-1));
    theGame->SendMessage(255, {});
    // Raises the from-sim flag, which the bridge must clear as checked below, and turns the game
    // active.
    theGame->base()[0x2008] = 1;
    theGame->base()[5] = 1;
    // The game turns inactive only after the ring is empty, so the bridge cannot stop before it
    // has reported every message.
    gameEnds = std::thread([] {
        while (theGame->FromSimUnread() != 0) Sleep(5);
        theGame->base()[5] = 0;
    });
}

TEST(Nr2003Run, WholeSequence) {
    ASSERT_TRUE(NothingExists());
    FakeGame game;
    theGame = &game;
    sleeps.clear();
    calls.clear();
    TelemetryClient client;
    Bridge bridge(kRecorder, 9000, BridgeSettings{false, 32});
    RunBridge(bridge, client, &GameWakesOnSecondSleep);
    if (gameEnds.joinable()) gameEnds.join();

    EXPECT_EQ(sleeps, (std::vector<uint32_t>{1000, 1000})) << "the flag is looked at before each sleep";
    // Expected to-sim bytes: a 256-byte request whose first byte is 1 and whose byte 1 + id marks
    // each requested id, then 2, 0 and 0, 1 for the two commands.
    std::vector<uint8_t> want(256, 0);
    want[0] = 1;
    for (int id : {0, 1, 2, 3, 4, 5, 64, 65, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137}) want[1 + id] = 1;
    want.insert(want.end(), {2, 0, 0, 1});
    EXPECT_EQ(toSim, want);
    // Settings {false, 32} turn the stall warning off, so the zero-speed reverse sample is an
    // ordinary report, and the last blank comes after the game ends.
    EXPECT_EQ(calls, (std::vector<Call>{Report(7321, 9000, 3), Report(0, 9000, 32), Report(0, 9000, 114),
                                        Report(0, 9000, 32)}));
    EXPECT_EQ(game.base()[4], 0) << "ClientAttached";
    EXPECT_EQ(game.base()[0x2008], 0) << "the bridge clears the game's flag";
    EXPECT_FALSE(client.IsTelemetryOpen());
}

// The game opens and becomes active during the first wait for it. With a play
// it sends what play sends and clears its flag once the bridge has read all.
void (*play)() = nullptr;
// Unlike GameWakesOnSecondSleep, it turns the game active at the first sleep.
void GameStartsOnFirstSleep(uint32_t ms) {
    sleeps.push_back(ms);
    if (sleeps.size() != 1) return;
    theGame->Open();
    theGame->TakeToSim();
    theGame->base()[5] = 1;
    if (!play) return;
    play();
    gameEnds = std::thread([] {
        while (theGame->FromSimUnread() != 0) Sleep(5);
        theGame->base()[5] = 0;
    });
}

// SetUp points theGame at the member game. TearDown joins gameEnds before that member is destroyed
// and clears play for the next test.
class Nr2003RunWith : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NothingExists());
        theGame = &game;
        sleeps.clear();
        calls.clear();
    }
    void TearDown() override {
        if (gameEnds.joinable()) gameEnds.join();
        play = nullptr;
    }
    FakeGame game;
};

// A header for id 4 claiming 65535 bytes comes first. Only that header is dropped; both samples
// after it are reported, and the second keeps gear 2.
TEST_F(Nr2003RunWith, ImpossibleHeaderLosesNoSample) {
    play = [] {
        theGame->SendMessage(4, 65535, {});
        theGame->SendMessage(4, Engine(5000.0f));
        theGame->SendMessage(5, Drive(2));
        theGame->SendMessage(255, {});
        theGame->SendMessage(4, Engine(6000.0f));
        theGame->SendMessage(255, {});
    };
    TelemetryClient client;
    Bridge bridge(kRecorder, 9000, BridgeSettings{});
    RunBridge(bridge, client, &GameStartsOnFirstSleep);
    EXPECT_EQ(calls, (std::vector<Call>{Report(5000, 9000, 2), Report(6000, 9000, 2), Report(0, 9000, 32)}));
}

int waits = 0;
// Fails; a bridge that kept calling would be ended by the game going inactive.
DWORD WINAPI FailingWait(DWORD, const HANDLE*, BOOL, DWORD) {
    if (++waits == 100) theGame->base()[5] = 0;
    return WAIT_FAILED;
}

// The wait function is passed to the client. After one failure the bridge closes and blanks
// without waiting again.
TEST_F(Nr2003RunWith, FailedWaitEndsTheLoop) {
    waits = 0;
    TelemetryClient client(&FailingWait);
    Bridge bridge(kRecorder, 9000, BridgeSettings{});
    RunBridge(bridge, client, &GameStartsOnFirstSleep);
    EXPECT_EQ(waits, 1) << "no call again after a failed wait";
    EXPECT_EQ(calls, std::vector<Call>{Report(0, 9000, 32)}) << "closed and blanked";
    EXPECT_EQ(game.base()[4], 0) << "ClientAttached";
    EXPECT_FALSE(client.IsTelemetryOpen());
}

void NoSleep(uint32_t ms) { sleeps.push_back(ms); }

// While another client holds the named objects, the second client cannot open them, so RunBridge
// only blanks, never sleeps, and leaves the first client open.
TEST(Nr2003Run, TakenObjectsOnlyBlank) {
    ASSERT_TRUE(NothingExists());
    TelemetryClient first;
    ASSERT_TRUE(first.OpenTelemetry("NR2003", nullptr));
    sleeps.clear();
    calls.clear();
    TelemetryClient second;
    Bridge bridge(kRecorder, 8500, BridgeSettings{});
    RunBridge(bridge, second, &NoSleep);
    EXPECT_EQ(calls, std::vector<Call>{Report(0, 8500, 32)});
    EXPECT_TRUE(sleeps.empty());
    EXPECT_TRUE(first.IsTelemetryOpen());
    first.CloseTelemetry();
}

}  // namespace
}  // namespace trelvo::nr2003
