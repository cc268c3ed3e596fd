/*
 * Checks the pure helpers behind the device test window: how a version number is written, which
 * code and label each gear slider value gives, how the bar count is labelled, and how a device
 * string buffer of two-byte characters becomes text.
 */
#include "panel/serving/test_window_rules.h"

#include <gtest/gtest.h>

namespace trelvo::panel {
namespace {

struct VersionCase {
    uint16_t number;
    const char* text;
};

class VersionTextTest : public testing::TestWithParam<VersionCase> {};

// The high byte is written as a decimal major and the low byte as an uppercase hex minor, after a
// leading space: 282 is 0x011A, giving " 1.1A", and 16 is 0x0010, giving " 0.10".
TEST_P(VersionTextTest, ShowsMajorDotHexMinor) { EXPECT_EQ(VersionText(GetParam().number), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Cases, VersionTextTest,
                         testing::Values(VersionCase{258, " 1.2"}, VersionCase{282, " 1.1A"}, VersionCase{256, " 1.0"},
                                         VersionCase{16, " 0.10"}, VersionCase{0, " 0.0"}, VersionCase{0x01FF, " 1.FF"},
                                         // Taken as signed: rounded down, so the minor stays positive.
                                         VersionCase{0xFF00, " -1.0"}, VersionCase{0xFFFF, " -1.FF"}));

struct GearSliderCase {
    int value;
    int code;
    const char* label;
};

class GearSliderTest : public testing::TestWithParam<GearSliderCase> {};

TEST_P(GearSliderTest, SendsTheTablesCode) {
    GearSliderEntry entry = GearSliderValue(GetParam().value);
    EXPECT_EQ(entry.code, GetParam().code);
    EXPECT_EQ(entry.label, GetParam().label);
}

// Values -4 to 0 send the character codes of space, "r", "n", "-" and "0" (32, 114, 110, 45, 48)
// with labels to match, except -4 which reads "Off"; 1 to 9 send the digit's own number.
INSTANTIATE_TEST_SUITE_P(Cases, GearSliderTest,
                         testing::Values(GearSliderCase{-4, 32, "Off"}, GearSliderCase{-3, 114, "r"},
                                         GearSliderCase{-2, 110, "n"}, GearSliderCase{-1, 45, "-"},
                                         GearSliderCase{0, 48, "0"}, GearSliderCase{1, 1, "1"},
                                         GearSliderCase{9, 9, "9"}));

TEST(BarsLabelTest, ZeroIsOff) {
    EXPECT_EQ(BarsLabel(0), "Off");
    EXPECT_EQ(BarsLabel(1), "1");
    EXPECT_EQ(BarsLabel(11), "11");
}

// Every second byte is a character's low byte and its high byte is ignored; the text ends at the
// first character whose low byte is zero or at the buffer end, so 100 bytes of 'x', 0 give 50
// characters.
TEST(DeviceStringTextTest, TakesLowBytesUpToTheFirstZero) {
    const uint8_t morvane[100] = {'M', 0, 'o', 0, 'r', 0, 'v', 0, 0, 0, 'x', 0};
    EXPECT_EQ(DeviceStringText(morvane, sizeof morvane), "Morv");
    const uint8_t highBytes[100] = {'A', 0x04, 'B', 0x01};  // only the low byte of each character
    EXPECT_EQ(DeviceStringText(highBytes, sizeof highBytes), "AB");
    const uint8_t lowZero[100] = {'A', 0, 0x00, 0x04, 'C', 0};  // a character with low byte 0 ends the text
    EXPECT_EQ(DeviceStringText(lowZero, sizeof lowZero), "A");
    uint8_t full[100];
    for (size_t i = 0; i < sizeof full; ++i) full[i] = i % 2 ? 0 : 'x';
    EXPECT_EQ(DeviceStringText(full, sizeof full), std::string(50, 'x'));
}

}  // namespace
}  // namespace trelvo::panel
