/*
 * Tests DisplayPath, which reads one NUL-separated game record at a time and drives a PanelDevice.
 * Here the device is a RecordingDevice, so each call can be checked as a line of text. The
 * fixture's Send feeds a single record with the current options and locale, then returns only the
 * calls that record caused. Records are built by Record, where field 6 is the live flag. The cases
 * cover unreadable and not-live records, gear mapping by neutral choice, the limiter and stall
 * warnings with their shared blink tick, and locale-aware rounding. Direct tests of ToInt16,
 * SplitFields and ReaderDataArrival follow.
 */
#include "panel/serving/display_path.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/panelserving/recording_device.h"

namespace trelvo::panel {
namespace {

using test::RecordingDevice;
using Calls = std::vector<std::string>;

// LocaleTest expects kEnglish to read "." as the decimal separator and kGerman to read ",".
constexpr LCID kEnglish = 0x0409;
constexpr LCID kGerman = 0x0407;

// A GTR2-shaped record (51 fields) with "0" wherever the test sets nothing.
std::wstring Record(const std::map<int, std::wstring>& values, int fieldCount = 51) {
    // Field 0 is the name, and each later field is preceded by a NUL, so fieldCount fields carry
    // fieldCount-1 separators and no trailing one. For example, Record({{2,L"7"}},3) gives
    // "Driver\0" "0\0" "7".
    std::wstring data = L"Driver";
    for (int field = 1; field < fieldCount; ++field) {
        auto it = values.find(field);
        data += L'\0';
        data += it == values.end() ? L"0" : it->second;
    }
    return data;
}

// Sets field 4 (rpm), field 5 (maximum rpm), field 12 (gear) and field 38 (limiter), and puts "1"
// in field 6 so the record counts as live.
std::wstring Live(int rpm, int maxRpm, int gear, int limiter = 0) {
    return Record({{4, std::to_wstring(rpm)}, {5, std::to_wstring(maxRpm)}, {6, L"1"},
                   {12, std::to_wstring(gear)}, {38, std::to_wstring(limiter)}});
}

// Field 6 "0" makes the record not live; only the limiter field is set.
std::wstring NotLive(int limiter = 0) { return Record({{6, L"0"}, {38, std::to_wstring(limiter)}}); }

std::string Write(int rpm, int maxRpm, int gear) {
    return "WriteVBReport " + std::to_string(rpm) + " " + std::to_string(maxRpm) + " " + std::to_string(gear);
}
// The pair of calls a warning sends: the bar LED count, then the gear digit code.
Calls Warning(int leds, int digit) {
    return {"DisplayVBBars " + std::to_string(leds), "DisplayVBGear " + std::to_string(digit)};
}

class DisplayPathTest : public testing::Test {
protected:
    // Take empties the device's log, so the result holds only this record's calls.
    Calls Send(const std::wstring& data, LCID locale = kEnglish) {
        path.OnRecord(data, options, device, locale);
        return device.Take();
    }
    DisplayPath path;
    DisplayOptions options;  // both warnings on, "L" and blank, neutral "-"
    RecordingDevice device;
};

TEST_F(DisplayPathTest, RecordsWithoutSeparatorSendNothing) {
    // Both strings have no NUL, so splitting gives a single field; nothing is sent and the blink
    // tick stays 0.
    for (const std::wstring& data : {std::wstring(), std::wstring(L"Memory read code returned an Error")}) {
        EXPECT_TRUE(Send(data).empty());
        EXPECT_EQ(path.tick(), 0);
    }
}

TEST_F(DisplayPathTest, InvalidRecordBeforeAnyValidOneShowsTheStartValuesBlank) {
    options.pitSpeed = false;
    // With no earlier valid record, the report uses the start values: rpm 0, maximum 100 and digit
    // 32.
    EXPECT_EQ(Send(NotLive()), Calls{Write(0, 100, 32)});
}

TEST_F(DisplayPathTest, InvalidRecordKeepsTheLastSpeedsAndBlanksTheDigit) {
    EXPECT_EQ(Send(Live(6000, 9000, 4)), Calls{Write(6000, 9000, 4)});
    // The not-live record keeps the last rpm and maximum but sends 32 instead of gear 4.
    EXPECT_EQ(Send(NotLive()), Calls{Write(6000, 9000, 32)});
}

TEST_F(DisplayPathTest, InvalidRecordWithLimiterCountsTheBlankAsAGear) {
    // A not-live record with the limiter engaged still warns, with 3 LEDs and digit 76.
    EXPECT_EQ(Send(NotLive(1)), Warning(3, 76));
}

TEST_F(DisplayPathTest, GtrRecordWithItsTrailingSeparatorIsRead) {
    // A 46-field record followed by a trailing NUL is accepted, even though it splits into 47
    // parts with an empty last one.
    std::wstring data = Record({{4, L"5000"}, {5, L"8000"}, {6, L"1"}, {12, L"2"}}, 46) + L'\0';
    EXPECT_EQ(Send(data), Calls{Write(5000, 8000, 2)});
}

struct GearCase {
    int gear;
    const char* neutral;
    int code;
};

class GearMappingTest : public DisplayPathTest, public testing::WithParamInterface<GearCase> {};

// Checks the whole path and MapGear directly, so the two have to agree on every code.
TEST_P(GearMappingTest, UsesTheGamesNeutralChoice) {
    options.neutralChoice = GetParam().neutral;
    EXPECT_EQ(Send(Live(3000, 9000, GetParam().gear)), Calls{Write(3000, 9000, GetParam().code)});
    EXPECT_EQ(MapGear(GetParam().gear, GetParam().neutral), GetParam().code);
}

// Positive gears pass through unchanged, and any negative gear gives 114. Gear 0 gives 45 with "-"
// and 110 with "n", and 0 with either "0" or "N".
INSTANTIATE_TEST_SUITE_P(Cases, GearMappingTest,
                         testing::Values(GearCase{3, "-", 3}, GearCase{0, "-", 45}, GearCase{0, "n", 110},
                                         GearCase{0, "0", 0}, GearCase{0, "N", 0}, GearCase{-1, "-", 114},
                                         GearCase{-2, "n", 114}, GearCase{9, "0", 9}));

struct LimiterCase {
    const char* title;
    int rpm;
    int gear;
    const char* neutral;
    bool pitSpeed;
    int limiter;
    bool warns;
};

class LimiterTest : public DisplayPathTest, public testing::WithParamInterface<LimiterCase> {};

// A warning is exactly the two-call pair; anything else must be exactly one call that starts with
// WriteVBReport.
TEST_P(LimiterTest, WarnsOnlyWhenTheConditionHolds) {
    const LimiterCase& c = GetParam();
    options.pitSpeed = c.pitSpeed;
    options.neutralChoice = c.neutral;
    Calls calls = Send(Live(c.rpm, 9000, c.gear, c.limiter));
    if (c.warns) {
        EXPECT_EQ(calls, Warning(3, 76));
    } else {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].rfind("WriteVBReport", 0), 0u) << calls[0];
    }
}

// First gear warns at 2500 rpm but not at 1500, while second gear warns even at 500. Neutral warns
// unless the neutral choice is "0", and reverse warns even then. Turning pitSpeed off or leaving
// the limiter at 0 stops the warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, LimiterTest,
    testing::Values(LimiterCase{"FirstGearAt1500", 1500, 1, "-", true, 1, false},
                    LimiterCase{"FirstGearAt2500", 2500, 1, "-", true, 1, true},
                    LimiterCase{"SecondGearAt500", 500, 2, "-", true, 1, true},
                    LimiterCase{"NeutralDash", 800, 0, "-", true, 1, true},
                    LimiterCase{"NeutralN", 800, 0, "n", true, 1, true},
                    LimiterCase{"NeutralZero", 800, 0, "0", true, 1, false},
                    LimiterCase{"Reverse", 800, -1, "0", true, 1, true},
                    LimiterCase{"OptionOff", 2500, 2, "-", false, 1, false},
                    LimiterCase{"LimiterNotEngaged", 2500, 2, "-", true, 0, false}),
    [](const testing::TestParamInfo<LimiterCase>& info) { return std::string(info.param.title); });

// At rpm 0 in gear, each record is a stall event. Events 1 to 8 show all 11 LEDs and the 9th shows
// none, with digit 32 throughout.
TEST_F(DisplayPathTest, StallWarningAlternatesAllAndNoLeds) {
    EXPECT_EQ(Send(Live(0, 9000, 1)), Warning(11, 32));
    for (int i = 1; i < 8; ++i) Send(Live(0, 9000, 1));
    EXPECT_EQ(Send(Live(0, 9000, 1)), Warning(0, 32));
}

TEST_F(DisplayPathTest, StallWarningShowsTheGearUnlessBlankIsChosen) {
    // With stallDisplay 0, the digit is the gear itself, here 3.
    options.stallDisplay = 0;
    EXPECT_EQ(Send(Live(0, 9000, 3)), Warning(11, 3));
}

TEST_F(DisplayPathTest, StallNeedsTheOptionAndALiveRecord) {
    options.stall = false;
    EXPECT_EQ(Send(Live(0, 9000, 1)), Calls{Write(0, 9000, 1)});
    options.stall = true;
    options.pitSpeed = false;
    // Field 6 "2" does not count as live, so there is no stall warning. The report keeps maximum
    // 9000 from the record before and blanks the digit.
    EXPECT_EQ(Send(Record({{4, L"0"}, {6, L"2"}})), Calls{Write(0, 9000, 32)});
}

TEST_F(DisplayPathTest, LimiterWinsOverStall) {
    // Rpm 0 with the limiter engaged meets both conditions, and only the limiter's 3-LED warning
    // is sent.
    EXPECT_EQ(Send(Live(0, 9000, 2, 1)), Warning(3, 76));
}

TEST_F(DisplayPathTest, LimiterShowsTheGearUnlessLIsChosen) {
    options.limDisplay = 0;
    // With limDisplay 0, the limiter warning shows gear 2 instead of 76.
    EXPECT_EQ(Send(Live(3000, 9000, 2, 1)), Warning(3, 2));
}

// The expectations imply a tick that advances once per warning event and wraps at 15, with ticks 1
// to 8 on. Events 1 to 8 are on, events 9 to 15 are off (event 15 is tick 0), and event 16 is tick
// 1 again. That leaves tick 5 after event 20.
TEST_F(DisplayPathTest, TwentyLimiterEventsAreEightOnSevenOffThenOnAgain) {
    for (int event = 1; event <= 20; ++event) {
        bool on = event <= 8 || event >= 16;
        EXPECT_EQ(Send(Live(3000, 9000, 2, 1)), on ? Warning(3, 76) : Warning(0, 32)) << "event " << event;
    }
    EXPECT_EQ(path.tick(), 5);
}

TEST_F(DisplayPathTest, StallAfterALimiterEndingAtTickElevenStartsWithFourOffEvents) {
    // Eleven limiter events leave tick 11, and a plain report does not move it. Stall events then
    // continue the same cycle: ticks 12, 13, 14 and 0 are off, and the fifth event, at tick 1, is
    // on.
    for (int event = 0; event < 11; ++event) Send(Live(3000, 9000, 2, 1));
    EXPECT_EQ(path.tick(), 11);
    EXPECT_EQ(Send(Live(3000, 9000, 2, 0)), Calls{Write(3000, 9000, 2)});
    EXPECT_EQ(path.tick(), 11);
    for (int event = 1; event <= 4; ++event) EXPECT_EQ(Send(Live(0, 9000, 1)), Warning(0, 32)) << "event " << event;
    EXPECT_EQ(path.tick(), 0);
    EXPECT_EQ(Send(Live(0, 9000, 1)), Warning(11, 32));
}

struct LocaleCase {
    const wchar_t* rpm;
    LCID locale;
    int sent;
};

class LocaleTest : public DisplayPathTest, public testing::WithParamInterface<LocaleCase> {};

// Field 4 is parsed with the given locale's separator and rounded half to even. So 5234.5 gives
// 5234, 5235.5 gives 5236, and 5729,4 under kGerman gives 5729.
TEST_P(LocaleTest, ReadsWithTheLocaleAndRoundsHalvesToEven) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(Send(Record({{4, c.rpm}, {5, L"9000"}, {6, L"1"}, {12, L"3"}}), c.locale), Calls{Write(c.sent, 9000, 3)});
}

INSTANTIATE_TEST_SUITE_P(Cases, LocaleTest,
                         testing::Values(LocaleCase{L"5234,5", kGerman, 5234}, LocaleCase{L"5235,5", kGerman, 5236},
                                         LocaleCase{L"5234.5", kEnglish, 5234}, LocaleCase{L"5235.5", kEnglish, 5236},
                                         LocaleCase{L"5729,4", kGerman, 5729}));

// A record the display path cannot read is left alone: nothing sent, nothing kept.
struct BadRecordCase {
    const char* title;
    std::wstring data;
};

class BadRecordTest : public DisplayPathTest, public testing::WithParamInterface<BadRecordCase> {};

// After a good record, a bad one sends nothing and keeps rpm, maximum, gear and tick. The next
// not-live record proves the kept values are still in use.
TEST_P(BadRecordTest, IsIgnored) {
    Send(Live(6000, 9000, 4));
    EXPECT_TRUE(Send(GetParam().data).empty());
    EXPECT_EQ(path.xRPM(), 6000);
    EXPECT_EQ(path.xMaxRPM(), 9000);
    EXPECT_EQ(path.xGear(), 4);
    EXPECT_EQ(path.tick(), 0);
    EXPECT_EQ(Send(NotLive()), Calls{Write(6000, 9000, 32)});
}

// The cases cover too few separators or fields (38, where 46 is accepted), text or empty fields
// where numbers belong, and values outside the 16-bit range. That includes 32767.5, whose rounding
// (to 32768) passes the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadRecordTest,
    testing::Values(BadRecordCase{"OneSeparator", std::wstring(L"Driver\0" L"5000", 11)},
                    BadRecordCase{"ThirtyEightFields", Record({{6, L"1"}}, 38)},
                    BadRecordCase{"RpmNotANumber", Record({{4, L"fast"}, {6, L"1"}})},
                    BadRecordCase{"EmptyGear", Record({{4, L"100"}, {6, L"1"}, {12, L""}})},
                    BadRecordCase{"ValidFlagNotANumber", Record({{6, L"yes"}})},
                    BadRecordCase{"LimiterNotANumber", Record({{6, L"0"}, {38, L"on"}})},
                    BadRecordCase{"MaximumAbove16Bits", Record({{4, L"100"}, {5, L"40000"}, {6, L"1"}})},
                    BadRecordCase{"RpmBelow16Bits", Record({{4, L"-32769"}, {6, L"1"}})},
                    BadRecordCase{"RpmRoundsPast16Bits", Record({{4, L"32767.5"}, {6, L"1"}})},
                    BadRecordCase{"GearAbove16Bits", Record({{4, L"100"}, {6, L"1"}, {12, L"70000"}})}),
    [](const testing::TestParamInfo<BadRecordCase>& info) { return std::string(info.param.title); });

// Rounding is half to even and the range is checked after rounding. So -32768.5 becomes -32768 and
// is kept, while 32767.5 becomes 32768 and gives nullopt.
TEST(ToInt16Test, RoundsHalvesToEvenWithinRange) {
    EXPECT_EQ(ToInt16(0.5), int16_t(0));
    EXPECT_EQ(ToInt16(1.5), int16_t(2));
    EXPECT_EQ(ToInt16(-2.5), int16_t(-2));
    EXPECT_EQ(ToInt16(32767.4), int16_t(32767));
    EXPECT_EQ(ToInt16(-32768.5), int16_t(-32768));
    EXPECT_EQ(ToInt16(32767.5), std::nullopt);
    EXPECT_EQ(ToInt16(-32769), std::nullopt);
}

// Every separator starts a new field, so a trailing NUL yields a trailing empty field and an empty
// string yields one empty field.
TEST(SplitFieldsTest, KeepsEveryPartEmptyOnesIncluded) {
    EXPECT_EQ(SplitFields(std::wstring(L"a\0\0b\0", 5)), (std::vector<std::wstring>{L"a", L"", L"b", L""}));
    EXPECT_EQ(SplitFields(L""), std::vector<std::wstring>{L""});
}

// Form1's side: each page reads its own game's neutral choice and the panel's options.
class FakeHost : public PanelHost {
public:
    // Both warnings are off here, so a record reaches the device as a plain report unless the path
    // itself changes that.
    bool AppRunning() const override { return true; }
    void SetReaderRun(int, bool) override {}
    void SelectPage(int) override {}
    void SetRunning(bool) override {}
    bool PitSpeed() const override { return false; }
    bool Stall() const override { return false; }
    int LimDisplay() const override { return 76; }
    int StallDisplay() const override { return 32; }
    // Page 2 answers "n", page 3 answers "-", and every other page answers "0".
    std::string NeutralChoice(int page) const override { return page == 2 ? "n" : page == 3 ? "-" : "0"; }
};

TEST(ReaderDataArrivalTest, EachPageUsesItsOwnNeutralChoice) {
    FakeHost host;
    RecordingDevice device;
    // With gear 0, pages 2, 3 and 4 give 110, 45 and 0, so each call looks up the neutral choice
    // of its own page.
    for (auto [page, code] : {std::pair{2, 110}, {3, 45}, {4, 0}}) {
        ReaderDataArrival(page, Live(1000, 8000, 0), host, device);
        EXPECT_EQ(device.Take(), Calls{Write(1000, 8000, code)}) << "page " << page;
    }
    // Rpm 0 with the limiter engaged would warn under the fixture's defaults. Because this host
    // reports PitSpeed and Stall as false, it stays a report.
    ReaderDataArrival(3, Live(0, 8000, 0, 1), host, device);  // both warnings off in the host
    EXPECT_EQ(device.Take(), Calls{Write(0, 8000, 45)});
}

}  // namespace
}  // namespace trelvo::panel
