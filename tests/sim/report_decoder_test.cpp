// The viewer's reading of one output report.
#include <gtest/gtest.h>

#include "sim/viewer/report_decoder.h"
#include "tests/support/test_support.h"

namespace trelvo::viewer {
namespace {

// Each case builds a report from a digit byte and an LED count. The bar shows up to 11 LEDs and
// appends + once the count is above 11, as with 12 or 255. A digit byte with the top bit set
// decodes as inverted without that bit, so 131 reads as 3, 160 as blank and 242 as r. Unprintable
// bytes are shown as \x escapes.
TEST(ReportDecoder, DigitInversionAndLeds) {
    struct Case {
        uint8_t digit, leds;
        const char* text;
        bool inverted;
        const char* bar;
    };
    const Case cases[] = {
        {3, 11, "3", false, "###########"},  {1, 0, "1", false, "-----------"},  {9, 5, "9", false, "#####------"},
        {32, 0, "blank", false, "-----------"}, {160, 0, "blank", true, "-----------"}, {131, 3, "3", true, "###--------"},
        {114, 1, "r", false, "#----------"},  {242, 1, "r", true, "#----------"},  {45, 2, "-", false, "##---------"},
        {110, 0, "n", false, "-----------"},  {76, 0, "L", false, "-----------"},  {48, 0, "0", false, "-----------"},
        {0, 0, "\\x00", false, "-----------"}, {128, 0, "\\x00", true, "-----------"}, {12, 0, "\\x0c", false, "-----------"},
        {4, 12, "4", false, "###########+"}, {4, 255, "4", false, "###########+"},
    };
    for (const Case& c : cases) {
        const test::Report r = test::MakeReport(c.digit, c.leds);
        const DecodedReport d = DecodeReport(r.data());
        EXPECT_EQ(d.digit, c.text) << int(c.digit);
        EXPECT_EQ(d.inverted, c.inverted) << int(c.digit);
        EXPECT_EQ(d.leds, c.leds) << int(c.digit);
        EXPECT_EQ(d.ledBar, c.bar) << int(c.leds);
        EXPECT_TRUE(d.wellFormed);
    }
}

// Flipping bit 0x40 in byte 0, 1, 4 or 32 of a good report must mark it malformed, and the
// formatted line must say so.
TEST(ReportDecoder, MalformedReportsAreMarked) {
    for (size_t byte : {0u, 1u, 4u, 32u}) {
        test::Report r = test::MakeReport(3, 3);
        r[byte] ^= 0x40;
        EXPECT_FALSE(DecodeReport(r.data()).wellFormed) << "byte " << byte;
        EXPECT_NE(FormatReport(0, r.data()).find("(malformed)"), std::string::npos);
    }
}

// The line right-aligns the index in five places, names a blank digit as blank, and says LED for a
// count of one and LEDs otherwise.
TEST(ReportDecoder, OneLinePerReport) {
    const test::Report r = test::MakeReport(131, 3);
    EXPECT_EQ(FormatReport(12, r.data()), "   12  digit 3      inverted  [###--------]  3 LEDs");
    const test::Report blank = test::MakeReport(32, 1);
    EXPECT_EQ(FormatReport(0, blank.data()), "    0  digit blank            [#----------]  1 LED");
}

}  // namespace
}  // namespace trelvo::viewer
