// The telemetry client against a fake game side in this process that opens
// the same named objects and speaks the ring layout byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bridges/nr2003/telemetry_client.h"
#include "common/win_handle.h"
#include "tests/nr2003/fake_game.h"
#include "tests/support/test_support.h"

namespace trelvo::nr2003 {
namespace {

using namespace trelvo::nr2003::test;

// Each test starts with no telemetry objects. The client opens first and so creates them, then the
// game side opens the same objects; TearDown closes the client.
class Client : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NothingExists()) << "telemetry objects left over from elsewhere";
        ASSERT_TRUE(client.OpenTelemetry("NR2003", nullptr));
        game.Open();
    }
    void TearDown() override { client.CloseTelemetry(); }

    TelemetryClient client;
    FakeGame game;
};

// Bytes first, first + 1 and so on, wrapping past 255, so each payload can be recognised by its
// first byte.
std::vector<uint8_t> Payload(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(first + i);
    return v;
}

// A null or an empty suffix gives the same names. A suffix adds one @-part before the part name,
// and ring names carry their index, Ring0 to Ring3.
TEST(ClientNames, BuiltFromSimulatorSuffixAndPart) {
    struct Case {
        const char* suffix;
        const char* ring0;
        const char* data;
        const char* begun;
    } cases[] = {
        {nullptr, "@Papyrus@NR2003@Ring0", "@Papyrus@NR2003@Data", "@Papyrus@NR2003@Begun"},
        {"", "@Papyrus@NR2003@Ring0", "@Papyrus@NR2003@Data", "@Papyrus@NR2003@Begun"},
        {"Two", "@Papyrus@NR2003@Two@Ring0", "@Papyrus@NR2003@Two@Data", "@Papyrus@NR2003@Two@Begun"},
    };
    for (const auto& c : cases) {
        ObjectNames names;
        BuildObjectNames(names, "NR2003", c.suffix);
        EXPECT_STREQ(names.ring[0], c.ring0);
        EXPECT_STREQ(names.data, c.data);
        EXPECT_STREQ(names.begun, c.begun);
    }
    ObjectNames names;
    BuildObjectNames(names, "NR2003", nullptr);
    EXPECT_STREQ(names.ring[3], "@Papyrus@NR2003@Ring3");
}

// A section the game created beforehand shows what opening rewrites: header 3 at offset 0, client
// attached at byte 4, game inactive at byte 5, and all four ring indices set to 0. The flags at
// 0x1008 and 0x2008 keep their earlier value of 1.
TEST(ClientOpen, WritesTheHeaderAndResetsTheIndices) {
    ASSERT_TRUE(NothingExists());
    FakeGame game;
    game.CreateStaleSection();
    TelemetryClient client;
    ASSERT_TRUE(client.OpenTelemetry("NR2003", nullptr));
    game.Open();
    EXPECT_EQ(game.U32(0), 3u);
    EXPECT_EQ(game.base()[4], 1);
    EXPECT_EQ(game.base()[5], 0);
    for (uint32_t offset : {0x1000u, 0x1004u, 0x2000u, 0x2004u}) EXPECT_EQ(game.U32(offset), 0u) << offset;
    EXPECT_EQ(game.base()[0x1008], 1) << "the flags are left as they were";
    EXPECT_EQ(game.base()[0x2008], 1);
    EXPECT_TRUE(client.IsTelemetryOpen());
    EXPECT_TRUE(EventExists(kNames[5]));
    EXPECT_EQ(WaitForSingleObject(UniqueHandle(OpenEventA(SYNCHRONIZE, FALSE, kNames[5])).get(), 0), WAIT_OBJECT_0)
        << "Begun is created signalled";

    // IsSimActive reads byte 5, and closing clears byte 4.
    game.base()[5] = 1;
    EXPECT_EQ(client.IsSimActive(), 1);
    client.CloseTelemetry();
    EXPECT_EQ(game.base()[4], 0) << "ClientAttached";
    EXPECT_FALSE(client.IsTelemetryOpen());
}

// The second open fails while the first client holds the objects. Once the first closes, no object
// remains, so the failed open kept no handle.
TEST(ClientOpen, SecondClientFailsAndCreatesNothing) {
    ASSERT_TRUE(NothingExists());
    {
        TelemetryClient first, second;
        ASSERT_TRUE(first.OpenTelemetry("NR2003", nullptr));
        EXPECT_FALSE(second.OpenTelemetry("NR2003", nullptr));
        EXPECT_FALSE(second.IsTelemetryOpen());
        first.CloseTelemetry();
        EXPECT_TRUE(NothingExists()) << "the second client holds nothing";
    }
}

TEST(ClientOpen, FailureUndoesWhatWasCreated) {
    // An object of another kind under one of the names makes that step fail.
    for (int taken : {0, 2, 3, 4, 5}) {
        ASSERT_TRUE(NothingExists());
        TelemetryClient client;
        {
            UniqueHandle squatter{CreateMutexA(nullptr, FALSE, kNames[taken])};
            ASSERT_TRUE(squatter);
            EXPECT_FALSE(client.OpenTelemetry("NR2003", nullptr)) << kNames[taken];
            EXPECT_FALSE(client.IsTelemetryOpen());
            for (int i = 0; i < 6; ++i) {
                if (i == taken) continue;
                EXPECT_FALSE(i == 4 ? SectionExists(kNames[i]) : EventExists(kNames[i]))
                    << kNames[i] << " left behind when " << kNames[taken] << " was taken";
            }
        }
        // Once the mutex is closed, the same client opens normally, so the failed attempt left
        // nothing behind in it.
        ASSERT_TRUE(client.OpenTelemetry("NR2003", nullptr)) << "a later open works";
        client.CloseTelemetry();
    }
}

// Only 4 is valid here: 127, 300, -1 and 255 are all left out of the mask. The request pulses
// Ring2's event and not Ring3's.
TEST_F(Client, RequestMessagesSendsTheMaskOfValidIds) {
    Arm(game.event(2));
    Arm(game.event(3));
    const int32_t ids[] = {4, 127, 300, -1, 255};
    ASSERT_TRUE(client.RequestMessages(5, ids));
    std::vector<uint8_t> want(256, 0);
    want[0] = 0x01;
    want[1 + 4] = 1;
    EXPECT_EQ(game.TakeToSim(), want);
    EXPECT_TRUE(WasPulsed(game.event(2)));
    EXPECT_FALSE(WasPulsed(game.event(3))) << "Ring3 is the flag's";
}

// A write needs more free bytes than its length. With the write index at 0, read index 3 leaves 2
// free and a 2-byte command is refused, while 4 leaves 3 and it goes. The 256-byte request needs
// read index 258. A refused write moves no index and pulses nothing.
TEST_F(Client, CommandsNeedRoom) {
    struct Case {
        const char* what;
        uint32_t readIndex;  // with the write index at 0: free = readIndex - 1
        bool sent;
    } cases[] = {{"command2", 3, false}, {"command2", 4, true},  {"command0", 3, false},
                 {"command0", 4, true},  {"request", 257, false}, {"request", 258, true}};
    for (const auto& c : cases) {
        game.SetU32(0x1000, 0);
        game.SetU32(0x1004, c.readIndex);
        Arm(game.event(2));
        const std::string what = c.what;
        const int32_t ids[] = {1};
        bool sent = what == "command2" ? client.SendCommand2(0)
                    : what == "command0" ? client.SendCommand0(1)
                                         : client.RequestMessages(1, ids);
        EXPECT_EQ(sent, c.sent) << c.what << " with " << c.readIndex - 1 << " free";
        EXPECT_EQ(WasPulsed(game.event(2)), c.sent) << c.what;
        if (!c.sent) {
            EXPECT_EQ(game.U32(0x1000), 0u) << "nothing written";
            continue;
        }
        // command2(0) writes 02 00 and command0(1) writes 00 01, starting at 0x1009, just past the
        // to-sim flag at 0x1008.
        if (what == "command2") {
            EXPECT_EQ(game.U32(0x1000), 2u);
            EXPECT_EQ(game.base()[0x1009], 0x02);
            EXPECT_EQ(game.base()[0x100A], 0x00);
        } else if (what == "command0") {
            EXPECT_EQ(game.base()[0x1009], 0x00);
            EXPECT_EQ(game.base()[0x100A], 0x01);
        } else {
            EXPECT_EQ(game.U32(0x1000), 256u);
        }
    }
}

// Capacities here: id 4 holds 12 bytes, 5 holds 20, 64 holds 25, and 10 and 11 hold none. A longer
// message is skipped whole, never cut, and reading goes on past it.
TEST_F(Client, StoresWhatFitsAndSkipsWhatDoesNot) {
    game.SendMessage(4, Payload(8, 10));    // fits capacity 12
    game.SendMessage(5, Payload(21, 50));   // capacity 20: skipped whole
    game.SendMessage(4, Payload(13, 90));   // capacity 12: skipped whole
    game.SendMessage(10, {});               // no capacity, empty: taken, nothing stored
    game.SendMessage(11, Payload(1, 0));    // no capacity: skipped
    game.SendMessage(64, Payload(25, 30));  // exactly its capacity
    game.SendMessage(255, {});
    uint32_t id = 0;
    // True with id 127 means a whole sample up to the 255 marker was read; the marker itself
    // stores nothing.
    ASSERT_TRUE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(id, 127u);
    EXPECT_EQ(game.FromSimUnread(), 0u);
    ASSERT_NE(client.GetMessageData(4), nullptr);
    EXPECT_EQ(client.GetMessageSize(4), 8);
    EXPECT_EQ(0, std::memcmp(client.GetMessageData(4), Payload(8, 10).data(), 8));
    EXPECT_EQ(client.GetMessageData(5), nullptr);
    EXPECT_EQ(client.GetMessageData(10), nullptr);
    EXPECT_EQ(client.GetMessageData(11), nullptr);
    EXPECT_EQ(client.GetMessageSize(64), 25);
    EXPECT_EQ(client.GetMessageData(255), nullptr);
    EXPECT_EQ(client.GetMessageData(100000), nullptr);
}

// A header plus five of the twelve payload bytes is not taken. All 9 bytes stay in the ring until
// the rest arrives, and then the message is read whole from its start.
TEST_F(Client, IncompleteMessageWaitsForItsRest) {
    std::vector<uint8_t> payload = Payload(12, 1);
    game.Send({4, 0, 12, 0, 1, 2, 3, 4, 5});
    uint32_t id = 0;
    EXPECT_FALSE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(id, 127u);
    EXPECT_EQ(game.FromSimUnread(), 9u) << "left in the ring";
    EXPECT_EQ(client.GetMessageData(4), nullptr);

    game.Send({6, 7, 8, 9, 10, 11, 12, 255, 0, 0, 0});
    EXPECT_TRUE(client.GetNextMessage(&id, 0));
    ASSERT_NE(client.GetMessageData(4), nullptr);
    EXPECT_EQ(0, std::memcmp(client.GetMessageData(4), payload.data(), 12));
}

// Either Ring0's or Ring1's event wakes the wait. The rest of the message arrives 50 ms late, and
// only then is one event set.
TEST_F(Client, EitherRingEventWakesTheWait) {
    for (int woken : {0, 1}) {
        game.Send({4, 0, 12, 0, 1, 2});
        std::thread late([&] {
            Sleep(50);
            game.Send({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 255, 0, 0, 0});
            SetEvent(game.event(woken));
        });
        uint32_t id = 0;
        const bool ended = client.GetNextMessage(&id, trelvo::test::Scaled(20000));
        late.join();
        EXPECT_TRUE(ended) << "Ring" << woken;
        EXPECT_EQ(client.GetMessageSize(4), 12);
        // Empties the sample slots so the second pass starts clean.
        client.ClearSampleMessages();
    }
}

// With an empty ring, a limit of 0 or 30 ms returns false with id 127.
TEST_F(Client, NothingInTimeGivesNoMessage) {
    for (int32_t limit : {0, 30}) {
        uint32_t id = 0;
        EXPECT_FALSE(client.GetNextMessage(&id, limit));
        EXPECT_EQ(id, 127u);
        EXPECT_FALSE(client.WaitFailed()) << "a time-out is no failure";
    }
}

// The 255 marker takes exactly its 4 header bytes, even when its length field says 7 or 65535. The
// 16 bytes of the following engine message stay unread until the next call reads them as a
// message.
TEST_F(Client, EndOfSampleTakesFourBytesWhateverItsLength) {
    for (uint16_t length : {0, 7, 65535}) {
        game.SendMessage(255, length, {});
        game.SendMessage(4, Payload(12, uint8_t(length)));
        uint32_t id = 0;
        EXPECT_TRUE(client.GetNextMessage(&id, 0)) << length;
        EXPECT_EQ(game.FromSimUnread(), 16u) << length;
        EXPECT_FALSE(client.GetNextMessage(&id, 0));
        EXPECT_EQ(client.GetMessageSize(4), 12) << "the next message is read normally";
        EXPECT_EQ(client.GetMessageData(4)[0], uint8_t(length));
    }
}

// Event ids 129 and 200 each end a call with false and their own id, one per call, before the
// sample after them is reached. The sample then ends with true and id 127.
TEST_F(Client, EventMessagesAreReportedOneByOne) {
    game.SendMessage(129, Payload(1, 9));
    game.SendMessage(200, {});
    game.SendMessage(4, Payload(12, 1));
    game.SendMessage(255, {});
    uint32_t id = 0;
    EXPECT_FALSE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(id, 129u);
    ASSERT_NE(client.GetMessageData(129), nullptr);
    EXPECT_EQ(client.GetMessageData(129)[0], 9);
    EXPECT_FALSE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(id, 200u);
    EXPECT_TRUE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(id, 127u);
    EXPECT_NE(client.GetMessageData(4), nullptr);

    // Clearing empties the sample slots and zeroes their buffers: a later 4-byte message leaves
    // bytes 4 to 11 at zero, while event slots keep their data.
    client.ClearSampleMessages();
    EXPECT_EQ(client.GetMessageData(4), nullptr);
    EXPECT_NE(client.GetMessageData(129), nullptr) << "event slots are never cleared";

    game.SendMessage(4, Payload(4, 70));
    game.SendMessage(255, {});
    EXPECT_TRUE(client.GetNextMessage(&id, 0));
    ASSERT_NE(client.GetMessageData(4), nullptr);
    const uint8_t want[12] = {70, 71, 72, 73, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(client.GetMessageData(4), want, 12)) << "the cleared buffer was zeroed";
}

// The from-sim flag is at 0x2008 and the to-sim flag at 0x1008. Raising the to-sim flag also
// pulses Ring3's event.
TEST_F(Client, FromSimFlagIsTestedAndCleared) {
    EXPECT_EQ(client.IsFromSimFlagSet(), 0);
    game.base()[0x2008] = 1;
    EXPECT_EQ(client.IsFromSimFlagSet(), 1);
    client.ClearFromSimFlag();
    EXPECT_EQ(game.base()[0x2008], 0);

    Arm(game.event(3));
    client.RaiseToSimFlag();
    EXPECT_EQ(game.base()[0x1008], 1);
    EXPECT_EQ(client.IsToSimFlagSet(), 1);
    EXPECT_TRUE(WasPulsed(game.event(3)));
}

// A header whose message could never lie whole in the ring (length + 4 above
// 65526) is no header: only its 4 bytes go, and the samples after it are read.
TEST_F(Client, ImpossibleHeaderSkipsOnlyItsFourBytes) {
    // 65523 + 4 = 65527 is past 65526, so 65523 is the smallest impossible length. It is tried for
    // an id with a capacity (4), one without (10) and an event id (129).
    struct Case {
        uint8_t id;
        uint16_t length;
    } cases[] = {{4, 65523}, {4, 65535}, {10, 65535}, {129, 65530}};
    for (const auto& c : cases) {
        game.SendMessage(c.id, c.length, {});
        game.SendMessage(4, Payload(12, 1));
        game.SendMessage(255, {});
        game.SendMessage(4, Payload(12, 2));
        game.SendMessage(255, {});
        uint32_t id = 0;
        EXPECT_FALSE(client.GetNextMessage(&id, 0)) << c.length;
        EXPECT_EQ(id, 127u) << "no message";
        // Two samples remain, each made of a 16-byte engine message and a 4-byte end marker.
        EXPECT_EQ(game.FromSimUnread(), 2u * (16 + 4)) << "only the header is dropped";
        EXPECT_EQ(client.GetMessageData(c.id), nullptr) << "nothing stored";
        for (uint8_t first : {1, 2}) {
            ASSERT_TRUE(client.GetNextMessage(&id, 0)) << c.length;
            ASSERT_NE(client.GetMessageData(4), nullptr);
            EXPECT_EQ(client.GetMessageData(4)[0], first);
            client.ClearSampleMessages();
        }
        EXPECT_EQ(game.FromSimUnread(), 0u);
    }
}

TEST_F(Client, LongestMessageThatFitsIsSkippedOnceWhole) {
    const uint16_t length = 65522;  // header and payload fill the ring exactly
    game.SendMessage(4, length, std::vector<uint8_t>(length, 0xCD));
    uint32_t id = 0;
    // 65522 + 4 = 65526 still fits, so this is a real message. It is over id 4's capacity of 12,
    // so it is skipped whole in one call and the ring is empty before the end marker is sent.
    EXPECT_FALSE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(game.FromSimUnread(), 0u);
    game.SendMessage(255, {});
    EXPECT_TRUE(client.GetNextMessage(&id, 0));
    EXPECT_EQ(client.GetMessageData(4), nullptr);
}

// Counts its calls so the test can show the client does not wait again after a failure. Its
// parameters follow WaitForMultipleObjects.
int failedWaits = 0;
DWORD WINAPI FailingWait(DWORD, const HANDLE*, BOOL, DWORD) {
    ++failedWaits;
    return WAIT_FAILED;
}

// Even with a limit of -1, a failed wait returns at once with id 127 and sets WaitFailed.
TEST(ClientWait, FailedWaitEndsWithNoMessage) {
    ASSERT_TRUE(NothingExists());
    TelemetryClient client(&FailingWait);
    ASSERT_TRUE(client.OpenTelemetry("NR2003", nullptr));
    uint32_t id = 0;
    EXPECT_FALSE(client.GetNextMessage(&id, -1));
    EXPECT_EQ(id, 127u);
    EXPECT_EQ(failedWaits, 1) << "no second wait: no spin";
    EXPECT_TRUE(client.WaitFailed());
    client.CloseTelemetry();
}

}  // namespace
}  // namespace trelvo::nr2003
