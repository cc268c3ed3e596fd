// What the Live for Speed bridge makes of OutGauge packets, against a
// recording stand-in for the device library.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/bridge_settings.h"
#include "bridges/lfs/bridge_settings.h"
#include "bridges/lfs/lfs_rules.h"
#include "tests/lfs/recording_device.h"
#include "tests/support/test_support.h"

namespace trelvo::test {
namespace {

using namespace trelvo::lfs;
using Calls = std::vector<std::string>;

// A zeroed packet with only the fields these tests set; the car's four bytes are copied as they
// are, so a three-letter literal brings its NUL.
OutGaugePacket Packet(float rpm, uint8_t gearByte, uint16_t flags = 0, const char (&car)[4] = "XFG") {
    OutGaugePacket p{};
    std::memcpy(p.car, car, 4);
    p.flags = flags;
    p.gear = gearByte;
    p.rpm = rpm;
    return p;
}

// Index, code, limit, FindCar and CarRevLimits must agree for all twenty; 100 as the current speed
// is below every limit, so only the table can give these results.
TEST(LfsCars, TheTwentyCarsInTheirOrder) {
    struct Row {
        char code[4];
        int32_t maxRpm;
    };
    const Row rows[] = {
        {"XFG", 7978}, {"XRG", 6980}, {"XRT", 7480},  {"RB4", 7478}, {"FXO", 7482},
        {"LX4", 8974}, {"LX6", 8975}, {"MRT", 12917}, {"UF1", 6983}, {"RAC", 6985},
        {"FZ5", 7971}, {"XFR", 7979}, {"UFR", 8978},  {"FOX", 7481}, {"FO8", 9476},
        {"BF1", 19912}, {"FXR", 7490}, {"XRR", 7490}, {"FZR", 8474}, {"FBM", 9179},
    };
    ASSERT_EQ(std::size(rows), size_t(kCarCount));
    CarRevLimits limits;
    for (int i = 0; i < kCarCount; ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(std::memcmp(CarCodes[i], row.code, 4), 0) << "entry " << i << " is " << CarCodes[i];
        EXPECT_EQ(CarMaxRpms[i], row.maxRpm) << row.code;
        EXPECT_EQ(FindCar(row.code), i) << row.code;
        EXPECT_EQ(limits.MaxRpm(row.code, 100), row.maxRpm) << row.code;
    }
}

// The code is compared up to a NUL within its four bytes: a fourth byte other than NUL makes XFG
// unknown, case counts, and the last entry is still reached.
TEST(LfsCars, ComparisonStopsAtTheNulAndNeverLeavesTheTable) {
    const char withTail[4] = {'X', 'F', 'G', 'x'};
    const char afterNul[4] = {'B', 'F', '1', '\0'};
    const char lower[4] = "xfg";
    EXPECT_EQ(FindCar(withTail), -1);
    EXPECT_EQ(FindCar(afterNul), 15);
    EXPECT_EQ(FindCar(lower), -1);
    EXPECT_EQ(FindCar(CarCodes[kCarCount - 1]), kCarCount - 1);
}

TEST(LfsCars, UnknownCarsTakeTheHighestEngineSpeedSeenForTheirCode) {
    CarRevLimits limits;
    const char mod[4] = "M01", other[4] = "M02";
    // A first sighting at 0 leaves the code's limit at 0.
    EXPECT_EQ(limits.MaxRpm(mod, 0), 0);
    EXPECT_EQ(limits.MaxRpm(mod, 3000), 3000);
    EXPECT_EQ(limits.MaxRpm(mod, 6400), 6400);
    // 2000 after 6400 keeps 6400: the limit only rises, and each code keeps its own.
    EXPECT_EQ(limits.MaxRpm(mod, 2000), 6400);
    EXPECT_EQ(limits.MaxRpm(other, 1000), 1000);
    // What follows the NUL is not part of the code.
    const char a[4] = {'A', 'B', '\0', 'x'}, b[4] = {'A', 'B', '\0', 'y'};
    EXPECT_EQ(limits.MaxRpm(a, 5000), 5000);
    EXPECT_EQ(limits.MaxRpm(b, 100), 5000);
    // Known cars are not affected by what was seen.
    EXPECT_EQ(limits.MaxRpm(CarCodes[0], 30000), 7978);
}

// The game's byte is one above the gear code, except byte 0, reverse, which becomes 114, the
// character 'r'.
TEST(LfsGear, GameBytesBecomeGearCodes) {
    const std::pair<uint8_t, int32_t> cases[] = {{0, 114}, {1, 0}, {2, 1}, {3, 2}, {8, 7}};
    for (auto [byte, code] : cases) EXPECT_EQ(GearCodeFor(byte), code) << int(byte);
}

// Fractions go toward zero, NaN gives 0, and values beyond int32 are held at its limits.
TEST(LfsRpm, TruncatedTowardZero) {
    const std::pair<float, int32_t> cases[] = {{0.9f, 0},       {-0.9f, 0},       {-5.7f, -5},        {6999.99f, 6999},
                                               {7978.0f, 7978}, {NAN, 0},          {1e10f, INT32_MAX}, {-1e10f, INT32_MIN}};
    for (auto [rpm, expected] : cases) EXPECT_EQ(TruncateRpm(rpm), expected) << rpm;
}

// Of these lengths only 92 and 96 pass; 91 and 97, just either side, are refused, as are negatives
// and zero.
TEST(LfsDatagram, OnlyOutGaugeSizesAreTaken) {
    const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {20, false}, {91, false},
                                          {92, true},  {96, true}, {97, false}, {65507, false}};
    for (auto [length, taken] : cases) EXPECT_EQ(IsOutGaugeDatagram(length), taken) << length;
}

// In these cases a value counts as on only when its first character is a capital T.
TEST(LfsSettings, WarningValues) {
    const std::pair<const char*, bool> cases[] = {{"T", true},  {"True", true},   {"Tx", true}, {"False", false},
                                                  {"t", false}, {"true", false}, {"", false}};
    for (auto [value, on] : cases) EXPECT_EQ(WarningOn(value), on) << value;
}

// With no file both warnings are on and the displays are 76 and 32; each key present overrides
// only its own default, as limitDisplay staying 76 shows.
TEST(LfsSettings, ReadFromTheFileWithDefaultsForMissingKeys) {
    TempDir dir;
    const std::string file = dir / "Trelvo.ini";
    BridgeSettings none = ReadBridgeSettings(file);
    EXPECT_TRUE(none.stallWarning);
    EXPECT_TRUE(none.pitLimiterWarning);
    EXPECT_EQ(none.limitDisplay, 76);
    EXPECT_EQ(none.stallDisplay, 32);

    WriteTextFile(file, "[Setup]\r\nStall=False\r\nPitSpeed=False\r\nLimitDisplay=0\r\nStallDisplay=0\r\n");
    BridgeSettings off = ReadBridgeSettings(file);
    EXPECT_FALSE(off.stallWarning);
    EXPECT_FALSE(off.pitLimiterWarning);
    EXPECT_EQ(off.limitDisplay, 0);
    EXPECT_EQ(off.stallDisplay, 0);

    WriteTextFile(file, "[Setup]\r\nStall=True\r\nPitSpeed=False\r\n");
    BridgeSettings some = ReadBridgeSettings(file);
    EXPECT_TRUE(some.stallWarning);
    EXPECT_FALSE(some.pitLimiterWarning);
    EXPECT_EQ(some.limitDisplay, 76);
}

// Start must initialise the device before loading the LFS section.
TEST(LfsHandler, StartInitialisesThenLoadsTheGameSettings) {
    PacketHandler handler(RecordingDevice(), {});
    handler.Start();
    EXPECT_EQ(TakeCalls(), (Calls{"Initalize()", "RenewRPMs(LFS)"}));
}

// Fields in BridgeSettings' order: stall warning, limiter warning, LimitDisplay, StallDisplay.
BridgeSettings With(bool stall, bool limiter, int32_t limitDisplay = 76, int32_t stallDisplay = 32) {
    return {stall, limiter, limitDisplay, stallDisplay};
}

TEST(LfsHandler, OnePacketOneCallSequence) {
    const BridgeSettings both = With(true, true);
    // 5000.7 is cut to 5000 and gear byte 4 becomes 3. The limiter shows only when flags equal 8,
    // so 40, which adds another bit, gives a normal update. It never shows in neutral, and in
    // first gear only above 2000 rpm. It wins over the stall, and below 1 rpm the stall shows even
    // in first gear at 0. A LimitDisplay of 0 sends the gear code instead, and a StallDisplay of 0
    // sends no gear.
    struct Case {
        const char* what;
        BridgeSettings settings;
        OutGaugePacket packet;
        Calls calls;
    } cases[] = {
        {"normal update", both, Packet(5000.7f, 4), {"WriteReport(5000,7978,3)"}},
        {"BF1", both, Packet(15000.f, 9, 0, "BF1"), {"WriteReport(15000,19912,8)"}},
        {"neutral", both, Packet(900.f, 1), {"WriteReport(900,7978,0)"}},
        {"reverse", both, Packet(2000.f, 0), {"WriteReport(2000,7978,114)"}},
        {"unknown car learns", both, Packet(4321.f, 2, 0, "ZZZ"), {"WriteReport(4321,4321,1)"}},
        {"limiter, second gear at 1500", both, Packet(1500.f, 3, 8), {"DisplayBars(3)", "DisplayGear(76)"}},
        {"limiter flags with another bit", both, Packet(1500.f, 3, 40), {"WriteReport(1500,7978,2)"}},
        {"limiter, first gear at 1500", both, Packet(1500.f, 2, 8), {"WriteReport(1500,7978,1)"}},
        {"limiter, first gear at 2000", both, Packet(2000.f, 2, 8), {"WriteReport(2000,7978,1)"}},
        {"limiter, first gear at 2500", both, Packet(2500.f, 2, 8), {"DisplayBars(3)", "DisplayGear(76)"}},
        {"limiter, neutral", both, Packet(5000.f, 1, 8), {"WriteReport(5000,7978,0)"}},
        {"limiter, reverse", both, Packet(1000.f, 0, 8), {"DisplayBars(3)", "DisplayGear(76)"}},
        {"limiter off", With(true, false), Packet(1500.f, 3, 8), {"WriteReport(1500,7978,2)"}},
        {"limiter before stall", both, Packet(0.f, 3, 8), {"DisplayBars(3)", "DisplayGear(76)"}},
        {"LimitDisplay 0", With(true, true, 0), Packet(3000.f, 3, 8), {"DisplayBars(3)", "DisplayGear(2)"}},
        {"stall at 0.9", both, Packet(0.9f, 3), {"DisplayBars(11)", "DisplayGear(32)"}},
        {"stall below 0", both, Packet(-12.5f, 3), {"DisplayBars(11)", "DisplayGear(32)"}},
        {"stall off at 0.9", With(false, true), Packet(0.9f, 3), {"WriteReport(0,7978,2)"}},
        {"stall off below 0", With(false, true), Packet(-12.5f, 3), {"WriteReport(-12,7978,2)"}},
        {"StallDisplay 0", With(true, true, 76, 0), Packet(0.f, 3), {"DisplayBars(11)"}},
        {"stall, first gear at 0 on the limiter", both, Packet(0.f, 2, 8), {"DisplayBars(11)", "DisplayGear(32)"}},
    };
    // A new handler per case, so no case inherits another's blink counter or learnt car limits.
    for (const Case& c : cases) {
        PacketHandler handler(RecordingDevice(), c.settings);
        handler.Handle(c.packet);
        EXPECT_EQ(TakeCalls(), c.calls) << c.what;
    }
}

// Calls of n blink updates with the given on-phase and off-phase calls.
Calls Repeat(int n, const Calls& calls) {
    Calls all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), calls.begin(), calls.end());
    return all;
}

Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// 51 packets make two cycles of 25, 13 on then 12 off, and open a third; off clears the bars and
// shows gear 32, or for a display of 0 the same gear code or no gear, as in the on phase.
TEST(LfsBlink, FullCyclesOfEachWarning) {
    struct Case {
        const char* what;
        BridgeSettings settings;
        OutGaugePacket packet;
        Calls on, off;
    } cases[] = {
        {"limiter", With(true, true), Packet(3000.f, 4, 8), {"DisplayBars(3)", "DisplayGear(76)"},
         {"DisplayBars(0)", "DisplayGear(32)"}},
        {"limiter, LimitDisplay 0", With(true, true, 0), Packet(3000.f, 4, 8), {"DisplayBars(3)", "DisplayGear(3)"},
         {"DisplayBars(0)", "DisplayGear(3)"}},
        {"stall", With(true, true), Packet(0.f, 4), {"DisplayBars(11)", "DisplayGear(32)"},
         {"DisplayBars(0)", "DisplayGear(32)"}},
        {"stall, StallDisplay 0", With(true, true, 76, 0), Packet(0.f, 4), {"DisplayBars(11)"}, {"DisplayBars(0)"}},
    };
    for (const Case& c : cases) {
        PacketHandler handler(RecordingDevice(), c.settings);
        for (int i = 0; i < 2 * 25 + 1; ++i) handler.Handle(c.packet);
        Calls cycle = Join({Repeat(13, c.on), Repeat(12, c.off)});
        EXPECT_EQ(TakeCalls(), Join({cycle, cycle, c.on})) << c.what;
    }
}

// The counter is shared: after five limiter updates the stall starts at 5, so 8 on-updates remain,
// then 12 off, and the 21st opens a new cycle.
TEST(LfsBlink, AStallAfterFiveLimiterUpdatesContinuesTheCycle) {
    PacketHandler handler(RecordingDevice(), With(true, true));
    for (int i = 0; i < 5; ++i) handler.Handle(Packet(3000.f, 4, 8));
    // Discards the limiter's calls so the check below sees only the stall's.
    TakeCalls();
    EXPECT_EQ(handler.blink().value(), 5);
    for (int i = 0; i < 21; ++i) handler.Handle(Packet(0.f, 4));
    EXPECT_EQ(TakeCalls(), Join({Repeat(8, {"DisplayBars(11)", "DisplayGear(32)"}),
                                 Repeat(12, {"DisplayBars(0)", "DisplayGear(32)"}),
                                 {"DisplayBars(11)", "DisplayGear(32)"}}));
}

// A normal update leaves the counter at 13, so the next limiter update falls in the off phase.
TEST(LfsBlink, NormalUpdatesDoNotMoveTheCounter) {
    PacketHandler handler(RecordingDevice(), With(true, true));
    for (int i = 0; i < 13; ++i) handler.Handle(Packet(0.f, 4));
    handler.Handle(Packet(5000.f, 4));
    EXPECT_EQ(handler.blink().value(), 13);
    TakeCalls();
    handler.Handle(Packet(3000.f, 4, 8));
    EXPECT_EQ(TakeCalls(), (Calls{"DisplayBars(0)", "DisplayGear(32)"}));
}

// Stale once more than 2000 ms have passed. These cases hold only if the gap is taken in unsigned
// 32-bit arithmetic: 5 after 0xFFFFFF00 is 261 ms, fresh, while 1800 is 2056 ms, stale.
TEST(LfsLoop, SlowRhythmAfterTwoSecondsWithoutData) {
    struct Case {
        uint32_t now, lastData;
        bool stale;
    } cases[] = {{2000, 0, false},        {2001, 0, true},          {100, 0, false},
                 {5, 0xFFFFFF00u, false}, {1800, 0xFFFFFF00u, true}, {0xFFFFFFF0u, 0xFFFFF000u, true}};
    for (const Case& c : cases) EXPECT_EQ(DataIsStale(c.now, c.lastData), c.stale) << c.now << " " << c.lastData;
}

}  // namespace
}  // namespace trelvo::test
