// The record's text forms under a point and a comma locale, its assembly,
// the empty and error records, and the arithmetic behind its numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "readers/record/conversions.h"
#include "readers/record/logger_record.h"
#include "tests/readers/fake_memory.h"

namespace trelvo::readers::test {
namespace {

// Each text function runs under both locales, and only the decimal separator changes. Singles keep
// up to seven significant digits (954.929) and switch to exponent form at 1e20, doubles keep
// fifteen, and integers have no digit grouping even at 32767.
TEST(RecordText, NumbersPerLocale) {
    struct Case {
        const char* what;
        std::wstring point;
        std::wstring comma;
        std::wstring (*text)(LCID);
    } cases[] = {
        {"single 954.9", L"954.9", L"954,9", [](LCID l) { return SingleText(954.9f, l); }},
        {"integral single", L"954", L"954", [](LCID l) { return SingleText(954.0f, l); }},
        {"engine speed 600 x 9.549", L"5729.4", L"5729,4", [](LCID l) { return SingleText(float(600 * 9.549), l); }},
        {"seven digits of a single", L"954.929", L"954,929", [](LCID l) { return SingleText(954.929f, l); }},
        {"large single", L"1E+20", L"1E+20", [](LCID l) { return SingleText(1e20f, l); }},
        {"double", L"-10.5", L"-10,5", [](LCID l) { return DoubleText(-10.5, l); }},
        {"fifteen digits of a double", L"0.333333333333333", L"0,333333333333333",
         [](LCID l) { return DoubleText(1.0 / 3, l); }},
        {"gear -1", L"-1", L"-1", [](LCID l) { return IntegerText(-1, l); }},
        {"byte 255", L"255", L"255", [](LCID l) { return IntegerText(255, l); }},
        {"no digit grouping", L"32767", L"32767", [](LCID l) { return IntegerText(32767, l); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text(kPointLocale), c.point) << c.what;
        EXPECT_EQ(c.text(kCommaLocale), c.comma) << c.what;
    }
}

// Fields follow the name, joined by NULs: 22 is 6 for "Driver", then 2 + 5 + 3 + 2 for the fields,
// plus 4 NULs. With true, a closing NUL makes 23, and SplitRecord gives a sixth, empty part.
TEST(RecordText, AssemblyWithAndWithoutClosingNul) {
    LoggerRecordWriter writer(L"Driver", kCommaLocale);
    writer.AddInteger(-1);
    writer.AddSingle(954.9f);
    writer.AddDouble(240);
    writer.AddText(L"AB");

    // Starts with stale contents so the test shows Finish overwrites both data and size.
    PendingRecord record{L"old", 3, false};
    writer.Finish(record, false);
    EXPECT_EQ(record.data, std::wstring(L"Driver\0-1\0" L"954,9\0" L"240\0AB", 22));
    EXPECT_EQ(record.size, 22);

    writer.Finish(record, true);
    EXPECT_EQ(record.data, std::wstring(L"Driver\0-1\0" L"954,9\0" L"240\0AB\0", 23));
    EXPECT_EQ(record.size, 23);
    const std::vector<std::wstring> parts = SplitRecord(record.data);
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts.back(), L"");
}

// Finish rewrites data and size only, so an error flag already set stays set.
TEST(RecordText, FinishLeavesTheErrorFlag) {
    PendingRecord record{L"", 0, true};
    LoggerRecordWriter(L"Driver", kPointLocale).Finish(record, false);
    EXPECT_TRUE(record.error);
}

// The error text is 34 characters, so the size counts characters.
TEST(RecordText, EmptyAndErrorRecords) {
    const PendingRecord empty = EmptyRecord();
    EXPECT_EQ(empty.data, L"");
    EXPECT_EQ(empty.size, 0);
    EXPECT_FALSE(empty.error);

    const PendingRecord error = ErrorRecord();
    EXPECT_EQ(error.data, L"Memory read code returned an Error");
    EXPECT_EQ(error.size, 34);
    EXPECT_TRUE(error.error);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// 350.15 K gives exactly 77 as a single. TruncatedRpm cuts 954.929 to 954 and -954.929 to -954.
// LapTime is the clock minus the start, 12.5 - 10 = 2.5, and 0 when the clock is behind the start
// or NaN.
TEST(Conversions, Values) {
    EXPECT_EQ(Rpm(100, kRpmFactor), float(954.9));
    EXPECT_EQ(Rpm(100, kGtrRpmFactor), float(954.929));
    EXPECT_EQ(TruncatedRpm(100, kGtrRpmFactor), 954.0f);
    EXPECT_EQ(TruncatedRpm(-100, kGtrRpmFactor), -954.0f);  // toward zero
    EXPECT_EQ(KelvinToCelsius(350.15), 77.0f);
    EXPECT_EQ(KelvinToCelsius(0), -273.15f);
    EXPECT_EQ(DoubleToSingle(0.1), 0.1f);
    EXPECT_EQ(WheelFormula(-10, 0.284), 10.0);
    EXPECT_EQ(WheelFormula(10, 0.284), -10.0);
    EXPECT_EQ(ComplementFormula(0), 0.0);
    EXPECT_EQ(ComplementFormula(0.25), 240.0);
    EXPECT_EQ(ComplementFormula(1), 0.0);
    EXPECT_EQ(ComplementFormula(kNaN), 0.0);  // taken as 1
    EXPECT_EQ(Percent(0.5f), 50.0f);
    EXPECT_EQ(PlusOne(2), int16_t(3));
    EXPECT_EQ(PlusOne(-1), int16_t(0));
    EXPECT_EQ(LapTime(12.5f, 10), 2.5f);
    EXPECT_EQ(LapTime(9, 10), 0.0f);      // the clock went back
    EXPECT_EQ(LapTime(kNaNf, 10), 0.0f);  // not a number
}

// A result that tests false marks a fault. Each input overflows or is invalid in its float result:
// FLT_MAX times the factor fits a double but not a single, PlusOne(32767) leaves 16 bits, and
// FLT_MAX minus -FLT_MAX overflows the lap time.
TEST(Conversions, FaultsAreFoundWithoutTraps) {
    EXPECT_FALSE(Rpm(FLT_MAX, kRpmFactor));  // fits a double, not a single
    EXPECT_FALSE(Rpm(kNaNf, kRpmFactor));
    EXPECT_FALSE(TruncatedRpm(FLT_MAX, kGtrRpmFactor));
    EXPECT_FALSE(KelvinToCelsius(1e300));
    EXPECT_FALSE(KelvinToCelsius(kInf));
    EXPECT_FALSE(KelvinToCelsius(kNaN));
    EXPECT_FALSE(DoubleToSingle(1e39));
    EXPECT_FALSE(DoubleToSingle(-kInf));
    EXPECT_FALSE(WheelFormula(1e300, 1e300));
    EXPECT_FALSE(WheelFormula(kInf, 0));  // invalid operation
    EXPECT_FALSE(WheelFormula(kNaN, 1));
    EXPECT_FALSE(ComplementFormula(-1e307));
    EXPECT_FALSE(ComplementFormula(kInf));
    EXPECT_FALSE(Percent(FLT_MAX));
    EXPECT_FALSE(PlusOne(32767));
    EXPECT_FALSE(LapTime(FLT_MAX, -FLT_MAX));
    EXPECT_FALSE(LapTime(kInff, 0));
}

}  // namespace
}  // namespace trelvo::readers::test
