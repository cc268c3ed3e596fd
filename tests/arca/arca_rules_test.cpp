// The plug-in's rules against a recording stand-in for the device library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/bridge_settings.h"
#include "bridges/arca/arca_display.h"

namespace trelvo::arca {
namespace {

// Each recorder appends its call here as text; SetUp and Start clear it, so checks see only the
// calls of the step under test.
std::vector<std::string> gCalls;

// Formats a call as name(a,b,c), e.g. WriteReport(6543,8000,3).
std::string Call(const char* name, std::initializer_list<int> args) {
    std::string s = std::string(name) + "(";
    const char* sep = "";
    for (int a : args) {
        s += sep + std::to_string(a);
        sep = ",";
    }
    return s + ")";
}

// Recorders with the entry points' signatures; RenewRPMs records its section name and returns 0,
// the others return 1.
int __cdecl RecordInitalize() { gCalls.push_back("Initalize()"); return 1; }
int __cdecl RecordWriteReport(int rpm, int max, int gear) { gCalls.push_back(Call("WriteReport", {rpm, max, gear})); return 1; }
int __cdecl RecordDisplayBars(int n) { gCalls.push_back(Call("DisplayBars", {n})); return 1; }
int __cdecl RecordDisplayGear(int g) { gCalls.push_back(Call("DisplayGear", {g})); return 1; }
int __cdecl RecordRenewRPMs(const char* section) { gCalls.push_back(std::string("RenewRPMs(") + section + ")"); return 0; }

// Positional, in the order DeviceEntryPoints declares its members.
constexpr DeviceEntryPoints kRecorder = {RecordInitalize, RecordWriteReport, RecordDisplayBars, RecordDisplayGear,
                                         RecordRenewRPMs};

class ArcaRules : public testing::Test {
protected:
    void SetUp() override { gCalls.clear(); }
    // Clears the Initalize and RenewRPMs calls of start-up so that only later calls are compared.
    void Start(bool stall, int32_t stallDisplay = 32) {
        display.Start({stall, stallDisplay}, kRecorder);
        gCalls.clear();
    }
    ArcaDisplay display;
};

TEST_F(ArcaRules, StartInitialisesThenLoadsTheArcaSection) {
    display.Start({}, kRecorder);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Initalize()", "RenewRPMs(ARCA)"}));
}

TEST_F(ArcaRules, WithoutABoundLibraryNothingIsCalled) {
    // Before slot 6, and after a slot 6 that found no library.
    display.Reset();
    display.OnTelemetry(3, 5000.0f, 8000.0f);
    display.Start({true, 32}, std::nullopt);
    display.Reset();
    display.OnTelemetry(3, 5000.0f, 8000.0f);
    display.OnTelemetry(3, 0.0f, 8000.0f);
    EXPECT_TRUE(gCalls.empty());
    // The zero-speed frame after Start still advanced the blink counter from 0 to 1, with nothing
    // bound.
    EXPECT_EQ(display.stallBlinkCounter(), 1);
}

TEST_F(ArcaRules, ResetBlanksTheDisplay) {
    Start(false);
    display.Reset();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"WriteReport(0,6000,32)"}));
}

TEST_F(ArcaRules, TelemetryWritesOneReport) {
    struct Case {
        int32_t gear;
        float rpm, max;
        const char* expected;
    };
    // Speeds and maxima truncate toward zero, any negative gear becomes 114, and gear 12 passes
    // unchanged.
    const Case cases[] = {
        {3, 6543.9f, 8000.7f, "WriteReport(6543,8000,3)"},
        {0, 1000.0f, 8000.0f, "WriteReport(1000,8000,0)"},
        {-1, 1000.0f, 8000.0f, "WriteReport(1000,8000,114)"},
        {-7, 1000.0f, 8000.0f, "WriteReport(1000,8000,114)"},
        {12, 1000.0f, 8000.0f, "WriteReport(1000,8000,12)"},
        {2, -3.0f, 7500.0f, "WriteReport(-3,7500,2)"},    // negative is no stall
        {2, 0.0f, 0.0f, "WriteReport(0,0,2)"},            // no maximum: never a stall
    };
    for (const Case& c : cases) {
        Start(true);
        display.OnTelemetry(c.gear, c.rpm, c.max);
        EXPECT_EQ(gCalls, std::vector<std::string>{c.expected}) << c.gear << " " << c.rpm << " " << c.max;
    }
}

TEST_F(ArcaRules, StallNeedsTheWarningAZeroSpeedAndAMaximum) {
    struct Case {
        bool warning;
        float rpm, max;
        bool stall;
    };
    // A stall needs the warning, a speed that truncates to 0 (0.7 and -0.7 do) and a maximum that
    // does not (0.9 truncates to 0).
    const Case cases[] = {
        {true, 0.0f, 7500.0f, true},   {true, 0.7f, 7500.0f, true},  {true, -0.7f, 7500.0f, true},
        {true, -3.0f, 7500.0f, false}, {true, 1.0f, 7500.0f, false}, {true, 0.0f, 0.0f, false},
        {true, 0.0f, 0.9f, false},     {false, 0.0f, 7500.0f, false},
    };
    for (const Case& c : cases) {
        Start(c.warning);
        display.OnTelemetry(4, c.rpm, c.max);
        // A stall frame starts with DisplayBars; a plain update is one WriteReport.
        const bool blinked = !gCalls.empty() && gCalls[0].starts_with("DisplayBars");
        EXPECT_EQ(blinked, c.stall) << c.warning << " " << c.rpm << " " << c.max;
    }
}

TEST_F(ArcaRules, StallBlinksThirtyOneOnThirtyOffAndContinues) {
    Start(true, 32);
    std::vector<int> bars;
    // The blink cycle is 61 frames, 31 lit then 30 dark, so 92 frames end 31 counts into the
    // second cycle.
    for (int i = 0; i < 61 + 31; ++i) {
        gCalls.clear();
        display.OnTelemetry(2, 0.0f, 7500.0f);
        ASSERT_EQ(gCalls.size(), 2u);
        EXPECT_EQ(gCalls[1], "DisplayGear(32)");
        bars.push_back(gCalls[0] == "DisplayBars(11)" ? 11 : gCalls[0] == "DisplayBars(0)" ? 0 : -1);
    }
    for (int i = 0; i < 92; ++i) EXPECT_EQ(bars[i], i < 31 || i >= 61 ? 11 : 0) << "call " << i;

    // A stall that ends does not restart the cycle: the next one goes on from here.
    display.OnTelemetry(2, 3000.0f, 7500.0f);
    // 92 stall frames wrap once at 61, leaving 31; the non-stall frame between them leaves it
    // there.
    EXPECT_EQ(display.stallBlinkCounter(), 31);
    gCalls.clear();
    display.OnTelemetry(2, 0.0f, 7500.0f);
    // Count 31 falls in the dark half, so the resumed stall starts with 0 LEDs.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"DisplayBars(0)", "DisplayGear(32)"}));
}

TEST_F(ArcaRules, StallDisplayOtherThan32ShowsTheGear) {
    for (int32_t stallDisplay : {0, 1, 45}) {
        Start(true, stallDisplay);
        // Any StallDisplay but 32 shows the gear code, here 114 for gear -1.
        display.OnTelemetry(-1, 0.0f, 7500.0f);
        EXPECT_EQ(gCalls, (std::vector<std::string>{"DisplayBars(11)", "DisplayGear(114)"})) << stallDisplay;
    }
}

TEST(ArcaSettings, OnlyALeadingCapitalTMeansOn) {
    struct Case {
        const char* text;
        bool on;
    };
    const Case cases[] = {{"True", true}, {"T", true}, {"Tx", true}, {"true", false},
                          {"False", false}, {"", false}, {" True", false}, {"1", false}};
    // Only the first character is looked at, and it must be an upper-case T.
    for (const Case& c : cases) EXPECT_EQ(WarningOn(c.text), c.on) << '"' << c.text << '"';
}

TEST(ArcaSettings, EngineSpeedIsTruncatedTowardZero) {
    struct Case {
        float rpm;
        int32_t expected;
    };
    // Fractions go toward zero (-2.5 to -2); speeds outside int32 and NaN both give INT32_MIN.
    const Case cases[] = {{0.7f, 0},       {-0.7f, 0},     {-3.0f, -3},          {7499.99f, 7499},
                          {-2.5f, -2},     {3e9f, INT32_MIN}, {-3e9f, INT32_MIN}, {NAN, INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(TruncateRpm(c.rpm), c.expected) << c.rpm;
}

}  // namespace
}  // namespace trelvo::arca
