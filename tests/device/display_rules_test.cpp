// The LED count, the digit rule and the report sequences of the exported
// operations, against a scripted HID table.
#include <gtest/gtest.h>

#include "device/display.h"
#include "tests/device/fake_hid.h"

namespace trelvo::test {
namespace {

// Every delay the display asks for, in order; DisplayTest clears it.
std::vector<DWORD> gSleeps;
void WINAPI RecordSleep(DWORD ms) { gSleeps.push_back(ms); }
std::optional<std::string> NoSettingsFile() { return std::nullopt; }

RpmThresholds Defaults() { return DefaultGameSettings().thresholds; }

struct BarsCase {
    const char* name;
    int32_t rpm;
    int32_t max;
    RpmThresholds thresholds;
    uint8_t leds;
};

class CalcBarsTest : public testing::TestWithParam<BarsCase> {};

// Counting stops at the first unreached threshold: 85 % passes 78 but not 90, so one LED lights
// even though every later 80 is reached.
TEST_P(CalcBarsTest, CountsTheLeadingRunOfReachedThresholds) {
    const BarsCase& c = GetParam();
    EXPECT_EQ(CalcBars(c.rpm, c.max, c.thresholds), c.leds);
}

// The percentage is rpm times 100 over max in unsigned 32-bit arithmetic, truncated: 7799 gives 77
// and no LED, 7800 gives 78 and one. A negative rpm becomes a huge value and lights all; 42949673
// times 100 wraps to 4, and 4 over 100 is 0 %, so nothing lights.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcBarsTest,
    testing::Values(BarsCase{"MaxZero", 5000, 0, Defaults(), 0},
                    BarsCase{"Percent77Truncated", 7799, 10000, Defaults(), 0},
                    BarsCase{"Percent78", 7800, 10000, Defaults(), 1},
                    BarsCase{"Percent98", 9800, 10000, Defaults(), 11},
                    BarsCase{"AtMaximum", 10000, 10000, Defaults(), 11},
                    BarsCase{"AboveMaximum", 12000, 10000, Defaults(), 11},
                    BarsCase{"NegativeTakenAsUnsigned", -500, 10000, Defaults(), 11},
                    BarsCase{"StopsAtFirstUnreached", 85, 100, {78, 90, 80, 80, 80, 80, 80, 80, 80, 80, 80}, 1},
                    BarsCase{"ZeroThresholdsAlwaysLit", 0, 100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 11},
                    BarsCase{"ProductWrapsAt32Bits", 42949673, 100, Defaults(), 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct DigitCase {
    const char* name;
    uint8_t gear;
    int32_t invert;
    uint8_t digit;
};

class DigitTest : public testing::TestWithParam<DigitCase> {};

TEST_P(DigitTest, SubstitutesNeutralAndReverseThenAddsTheOffset) {
    const DigitCase& c = GetParam();
    EXPECT_EQ(DigitFor(c.gear, '-', 'r', c.invert), c.digit);
}

// Gear 0 becomes the neutral character ('-' is 45), and 255 and 128 become 'r' (114). The offset
// is then added modulo 256: 45 + 128 = 173, and 100 + 200 = 300 gives 44.
INSTANTIATE_TEST_SUITE_P(Cases, DigitTest,
                         testing::Values(DigitCase{"Gear3", 3, 0, 3}, DigitCase{"NeutralDash", 0, 0, 45},
                                         DigitCase{"NeutralInverted", 0, 128, 173},
                                         DigitCase{"ReverseByte255", 255, 0, 114},
                                         DigitCase{"ReverseInverted", 255, 128, 242},
                                         DigitCase{"Minus128IsReverse", 128, 0, 114},
                                         DigitCase{"LetterL", 76, 0, 76}, DigitCase{"LetterLInverted", 76, 128, 204},
                                         DigitCase{"InvertOneFromSettings", 3, 1, 4},
                                         DigitCase{"OffsetKeptTo8Bits", 100, 200, 44}),
                         [](const auto& info) { return std::string(info.param.name); });

class DisplayTest : public testing::Test {
protected:
    // One matching interface, so Initalize finds the display.
    DisplayTest() {
        hid.interfaces = {{"display"}};
        gSleeps.clear();
    }
    // Drops the sweep Initalize sends so checks see only later reports.
    void InitalizeAndForget() {
        display.Initalize();
        hid.written.clear();
        hid.writtenTo.clear();
    }
    FakeHid hid;
    Display display{hid.table(), RecordSleep, NoSettingsFile};
};

TEST_F(DisplayTest, InitalizePlaysTheSweepThenBlanks) {
    EXPECT_NE(display.Initalize(), 0);
    EXPECT_EQ(hid.written, StartupSweep());
    // Ten delays of 100 ms, then one of 500 ms; afterwards the state is 0 rpm, maximum 6000 and
    // the blank gear.
    EXPECT_EQ(gSleeps, (std::vector<DWORD>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 500}));
    EXPECT_EQ(display.currentRpm(), 0);
    EXPECT_EQ(display.maxRpm(), 6000);
    EXPECT_EQ(display.gear(), 32);
}

TEST_F(DisplayTest, InitalizeTwiceSearchesOnceAndRestoresDefaults) {
    display.Initalize();
    display.Invertation(-1);
    EXPECT_EQ(display.settings().invertOffset, 128);
    hid.written.clear();
    // The second Initalize reuses the open device (one search) yet resets the settings and replays
    // the sweep.
    display.Initalize();
    EXPECT_EQ(hid.setsOpened, 1);
    EXPECT_EQ(display.settings().invertOffset, 0);
    EXPECT_EQ(display.settings().neutralChar, '-');
    EXPECT_EQ(hid.written, StartupSweep());
}

TEST_F(DisplayTest, WriteReportSendsDigitAndLeds) {
    InitalizeAndForget();
    // 9000 of 10000 is 90 %, which reaches seven default thresholds.
    EXPECT_NE(display.WriteReport(9000, 10000, 3), 0);
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(hid.written[0], MakeReport(3, 7)) << Describe(hid.written[0]);
}

TEST_F(DisplayTest, WriteReportUsesOnlyTheLowByteOfTheGear) {
    InitalizeAndForget();
    // 0x1203 keeps only 3, and 0 rpm lights nothing.
    display.WriteReport(0, 100, 0x1203);
    EXPECT_EQ(hid.written.at(0), MakeReport(3, 0));
}

TEST_F(DisplayTest, DisplayGearKeepsTheLedCountOfTheLastFullReport) {
    InitalizeAndForget();
    display.DisplayBars(3);
    display.DisplayGear(76);
    ASSERT_EQ(hid.written.size(), 2u);
    EXPECT_EQ(hid.written[1], MakeReport(76, 3));
}

TEST_F(DisplayTest, DisplayBarsPassesTheLowByteUnchecked) {
    InitalizeAndForget();
    // 0x10D is sent as 13 even though only 11 LEDs exist; the digit stays the blank left by
    // Initalize.
    display.DisplayBars(0x10D);
    EXPECT_EQ(hid.written.at(0), MakeReport(32, 13));
}

TEST_F(DisplayTest, InvertationUsesTheLowByte) {
    InitalizeAndForget();
    display.WriteReport(0, 100, 5);
    // Any non-zero low byte means 128, so 256 switches inversion off and -1 on; each call resends
    // the report: 5, then 5 + 128 = 133.
    display.Invertation(256);
    EXPECT_EQ(display.settings().invertOffset, 0);
    display.Invertation(-1);
    EXPECT_EQ(display.settings().invertOffset, 128);
    ASSERT_EQ(hid.written.size(), 3u);
    EXPECT_EQ(hid.written[1], MakeReport(5, 0));
    EXPECT_EQ(hid.written[2], MakeReport(133, 0));
}

TEST_F(DisplayTest, ClearGaugeBlanks) {
    InitalizeAndForget();
    display.WriteReport(9800, 10000, 4);
    display.ClearGauge();
    EXPECT_EQ(hid.written.back(), MakeReport(32, 0));
    // ClearGauge also puts the maximum back to 6000.
    EXPECT_EQ(display.maxRpm(), 6000);
}

TEST_F(DisplayTest, FailedWriteKeepsTheNewStateAndTheNextCallWritesAgain) {
    InitalizeAndForget();
    hid.writesFail = true;
    EXPECT_EQ(display.WriteReport(9000, 10000, 3), 0);
    EXPECT_EQ(display.currentRpm(), 9000);
    EXPECT_EQ(display.maxRpm(), 10000);
    EXPECT_EQ(display.gear(), 3);
    // The failed report is kept as the current one: 90 % of 10000, 7 LEDs.
    EXPECT_EQ(display.report(), MakeReport(3, 7)) << Describe(display.report());

    hid.writesFail = false;
    EXPECT_NE(display.DisplayGear(4), 0);
    // The digit-only report still carries the LED count of the one that failed.
    ASSERT_EQ(hid.written.size(), 1u);
    EXPECT_EQ(hid.written[0], MakeReport(4, 7)) << Describe(hid.written[0]);
    // The retry goes to the same handle the failed write used.
    EXPECT_EQ(hid.writtenTo, hid.failedWritesTo);
    EXPECT_EQ(hid.opens.size(), 2u);  // probe and write, nothing reopened
}

struct FailedWriteCase {
    const char* name;
    int (*call)(Display&);
};

class FailedWriteTest : public DisplayTest, public testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, OperationReturnsZero) {
    InitalizeAndForget();
    hid.writesFail = true;
    // Every operation that writes returns 0 when the write fails.
    EXPECT_EQ(GetParam().call(display), 0);
    EXPECT_FALSE(hid.failedWritesTo.empty());
    EXPECT_TRUE(hid.written.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FailedWriteTest,
    testing::Values(FailedWriteCase{"Initalize", [](Display& d) { return d.Initalize(); }},
                    FailedWriteCase{"WriteReport", [](Display& d) { return d.WriteReport(9000, 10000, 3); }},
                    FailedWriteCase{"ClearGauge", [](Display& d) { return d.ClearGauge(); }},
                    FailedWriteCase{"DisplayBars", [](Display& d) { return d.DisplayBars(3); }},
                    FailedWriteCase{"DisplayGear", [](Display& d) { return d.DisplayGear(76); }},
                    FailedWriteCase{"Invertation", [](Display& d) { return d.Invertation(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayWithoutDevice, UpdatesStateAndSendsNothing) {
    FakeHid hid;  // no interface at all
    Display display(hid.table(), RecordSleep, NoSettingsFile);
    // With no device each call returns 0 but still changes state: ClearGauge leaves gear 32, and
    // Invertation(1) set the offset to 128.
    EXPECT_EQ(display.Initalize(), 0);
    EXPECT_EQ(display.WriteReport(5000, 6000, 2), 0);
    EXPECT_EQ(display.DisplayBars(4), 0);
    EXPECT_EQ(display.DisplayGear(7), 0);
    EXPECT_EQ(display.Invertation(1), 0);
    EXPECT_EQ(display.ClearGauge(), 0);
    EXPECT_EQ(display.gear(), 32);
    EXPECT_EQ(display.settings().invertOffset, 128);
    EXPECT_TRUE(hid.written.empty());
}

TEST(DisplayBeforeInitalize, SendsNothing) {
    FakeHid hid;
    hid.interfaces = {{"display"}};
    Display display(hid.table(), RecordSleep, NoSettingsFile);
    // Before Initalize nothing is searched or opened, yet the gear is stored.
    EXPECT_EQ(display.WriteReport(5000, 6000, 2), 0);
    EXPECT_EQ(display.gear(), 2);
    EXPECT_TRUE(hid.opens.empty());
}

}  // namespace
}  // namespace trelvo::test
