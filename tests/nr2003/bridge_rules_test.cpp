// The bridge's rules against a recording device library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/bridge_settings.h"
#include "bridges/nr2003/bridge.h"
#include "tests/nr2003/recording_device.h"
#include "tests/support/test_support.h"

namespace trelvo::nr2003 {
namespace {

using namespace trelvo::nr2003::test;

// Sample messages laid out as the bridge reads them: a 12-byte engine message with the speed as a
// float at offset 0, and a 20-byte drive message with the gear as an int32 at offset 16.
struct Messages {
    uint8_t engine[12] = {};
    uint8_t drive[20] = {};
    Messages(float rpm, int32_t gear) {
        std::memcpy(engine, &rpm, 4);
        std::memcpy(drive + 16, &gear, 4);
    }
};

class BridgeRules : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // One sample; a missing message is given as its absence.
    static void Sample(Bridge& b, const float* rpm, const int32_t* gear) {
        // Both buffers are filled either way; only a null pointer tells the bridge that a message
        // is missing.
        Messages m(rpm ? *rpm : 0.0f, gear ? *gear : 0);
        b.UpdateDisplay(rpm ? m.engine : nullptr, gear ? m.drive : nullptr);
    }
    static void Sample(Bridge& b, float rpm, int32_t gear) { Sample(b, &rpm, &gear); }
};

// Parsing works like stream extraction: leading whitespace and a sign are taken and reading stops
// at the first non-digit. Text that does not start with a number gives 0, and so does null.
TEST(RevLimit, StreamExtraction) {
    struct Case {
        const char* text;
        int32_t revLimit;
    } cases[] = {{"9000", 9000}, {" 8500", 8500}, {"", 0},         {"abc", 0},     {nullptr, 0},
                 {"-5", -5},     {"7200x", 7200}, {"\t9200 1", 9200}, {"+8000", 8000}, {"x9000", 0}};
    for (const auto& c : cases) EXPECT_EQ(ParseRevLimit(c.text), c.revLimit) << (c.text ? c.text : "(null)");
}

// No file, or a file without the keys, gives the stall warning on with display 32. Lower-case
// "true" reads as false while a bare "T" reads as true, so case matters and the whole word is not
// needed.
TEST(BridgeSettingsFile, DefaultsAndValues) {
    struct Case {
        const char* text;  // null: no file
        bool stallWarning;
        int32_t stallDisplay;
    } cases[] = {
        {nullptr, true, 32},
        {"[Setup]\r\nName=x\r\n", true, 32},
        {"[Setup]\r\nStall=True\r\nStallDisplay=0\r\n", true, 0},
        {"[Setup]\r\nStall=False\r\nStallDisplay=32\r\n", false, 32},
        {"[Setup]\r\nStall=true\r\n", false, 32},
        {"[Setup]\r\nStall=T\r\nStallDisplay=7\r\n", true, 7},
    };
    for (const auto& c : cases) {
        trelvo::test::TempDir dir;
        if (c.text) trelvo::test::WriteTextFile(dir / "Trelvo.ini", c.text);
        BridgeSettings s = ReadBridgeSettings(dir / "Trelvo.ini");
        EXPECT_EQ(s.stallWarning, c.stallWarning) << (c.text ? c.text : "(no file)");
        EXPECT_EQ(s.stallDisplay, c.stallDisplay) << (c.text ? c.text : "(no file)");
    }
}

// WorkingDirSettingsPath uses the directory that is current when it is called, so the directory is
// changed just around that call and restored before the expectation.
TEST(BridgeSettingsFile, PathIsTheCurrentDirectorys) {
    trelvo::test::TempDir dir;
    char old[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, old);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.path().c_str()));
    std::string path = WorkingDirSettingsPath();
    SetCurrentDirectoryA(old);
    EXPECT_EQ(path, dir.path() + "\\Trelvo.ini");
}

// Engine speed is cut toward zero (100.99 gives 100, -5.5 gives -5), and every negative gear, -1
// or -7, becomes 114, the code of 'r'. 2147483520 is the largest float below 2^31 and still
// converts.
TEST_F(BridgeRules, SamplesBecomeReports) {
    struct Case {
        float rpm;
        int32_t gear;
        Call want;
    } cases[] = {{7321.9f, 3, Report(7321, 9000, 3)}, {7321.9f, -1, Report(7321, 9000, 114)},
                 {5000.0f, 0, Report(5000, 9000, 0)}, {100.99f, -7, Report(100, 9000, 114)},
                 {-5.5f, 2, Report(-5, 9000, 2)}, {2147483520.0f, 4, Report(2147483520, 9000, 4)},
                 // No 32-bit result: the x86 conversion's INT32_MIN, and no stall.
                 {NAN, 3, Report(INT32_MIN, 9000, 3)}, {2147483648.0f, 3, Report(INT32_MIN, 9000, 3)},
                 {-3e9f, 3, Report(INT32_MIN, 9000, 3)}, {INFINITY, 3, Report(INT32_MIN, 9000, 3)}};
    for (const auto& c : cases) {
        calls.clear();
        // A new bridge for each case, so no kept value or stall count carries over from the last
        // case.
        Bridge bridge(kRecorder, 9000, BridgeSettings{});
        Sample(bridge, c.rpm, c.gear);
        EXPECT_EQ(calls, std::vector<Call>{c.want}) << c.rpm << " " << c.gear;
    }
}

// A null engine message keeps 6000 and a null drive message keeps gear 5: each missing message
// repeats its last value.
TEST_F(BridgeRules, MissingMessagesKeepTheLastValues) {
    Bridge bridge(kRecorder, 8500, BridgeSettings{});
    Sample(bridge, 6000.0f, 4);
    const float rpm = 6100.0f;
    const int32_t gear = 5;
    Sample(bridge, nullptr, &gear);
    Sample(bridge, &rpm, nullptr);
    EXPECT_EQ(calls, (std::vector<Call>{Report(6000, 8500, 4), Report(6000, 8500, 5), Report(6100, 8500, 5)}));
}

// The calls one stall sample makes: 11 bars or none, then the digit.
std::vector<Call> Blink(bool on, int digit) { return {Bars(on ? 11 : 0), Gear(digit)}; }

// 23 stall samples span a cycle and a half: bars on for 0 to 7, off for 8 to 14 and on again from
// 15. StallDisplay 32 shows a blank digit, and 0 shows the gear, 2.
TEST_F(BridgeRules, StallBlinksEightOnSevenOff) {
    for (int32_t stallDisplay : {32, 0}) {
        calls.clear();
        Bridge bridge(kRecorder, 9000, BridgeSettings{true, stallDisplay});
        const int digit = stallDisplay == 32 ? 32 : 2;
        std::vector<Call> want;
        for (int n = 0; n < 8 + 7 + 8; ++n) {
            Sample(bridge, 0.0f, 2);
            auto step = Blink(n < 8 || n >= 15, digit);
            want.insert(want.end(), step.begin(), step.end());
        }
        EXPECT_EQ(calls, want) << "StallDisplay " << stallDisplay;
    }
}

// Three stall samples bring the counter to 3, and the 3000 rpm sample does not reset it. So of the
// next six, the first five (counts 3 to 7) are on and the sixth (count 8) is off.
TEST_F(BridgeRules, StallCounterGoesOnAfterTheStallEnds) {
    Bridge bridge(kRecorder, 9000, BridgeSettings{});
    for (int n = 0; n < 3; ++n) Sample(bridge, 0.0f, 1);
    calls.clear();
    Sample(bridge, 3000.0f, 1);
    std::vector<Call> want{Report(3000, 9000, 1)};
    for (int n = 0; n < 6; ++n) {
        Sample(bridge, 0.0f, 1);
        auto step = Blink(n < 5, 32);
        want.insert(want.end(), step.begin(), step.end());
    }
    EXPECT_EQ(calls, want);
}

// With the warning off, zero speed is an ordinary report of 0 with no blinking.
TEST_F(BridgeRules, NoStallWarningShowsTheZero) {
    Bridge bridge(kRecorder, 9000, BridgeSettings{false, 32});
    Sample(bridge, 0.0f, 1);
    EXPECT_EQ(calls, std::vector<Call>{Report(0, 9000, 1)});
}

// Nine of the event ids make no call. Only 129 blanks, and it also sets the kept engine speed to 0
// and the gear code to 32, which a later sample without messages reports again.
TEST_F(BridgeRules, EventNineBlanksAndOthersDoNothing) {
    Bridge bridge(kRecorder, 9000, BridgeSettings{false, 32});
    Sample(bridge, 7000.0f, 3);
    for (uint32_t id : {128u, 130u, 131u, 132u, 133u, 134u, 135u, 136u, 137u}) bridge.HandleEventMessage(id);
    EXPECT_EQ(calls.size(), 1u);
    bridge.HandleEventMessage(129);
    EXPECT_EQ(calls.back(), Report(0, 9000, 32));
    EXPECT_EQ(bridge.engineSpeed(), 0);
    EXPECT_EQ(bridge.gearCode(), 32);
    Sample(bridge, nullptr, nullptr);
    EXPECT_EQ(calls.back(), Report(0, 9000, 32)) << "a sample without messages goes on from the blank";
}

// The default settings keep the stall warning on, so the 0 left by the blank counts as a stall on
// the next sample: 11 bars and a blank digit.
TEST_F(BridgeRules, EventBlankThenSampleWithoutMessagesIsAStall) {
    Bridge bridge(kRecorder, 9000, BridgeSettings{});
    bridge.HandleEventMessage(129);
    Sample(bridge, nullptr, nullptr);
    EXPECT_EQ(calls, (std::vector<Call>{Report(0, 9000, 32), Bars(11), Gear(32)}));
}

}  // namespace
}  // namespace trelvo::nr2003
