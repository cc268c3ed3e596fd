// The simulated game's datagrams carry the fields where the bridge reads them.
#include <gtest/gtest.h>

#include <cstring>

#include "bridges/lfs/outgauge_packet.h"
#include "sim/lfs/outgauge_datagram.h"

namespace trelvo::test {
namespace {

// Builds a 92-byte datagram and lays it over the bridge's packet struct with memcpy, so each field
// is read at the offset the bridge uses. 6543.5 is exact as a float, so exact equality holds.
TEST(OutGaugeSender, FieldsLandAtTheirOffsets) {
    auto spec = sim::ParseDatagram("rpm=6543.5,gear=4,flags=8,car=BF1,size=92");
    ASSERT_TRUE(spec);
    std::vector<uint8_t> bytes = sim::BuildDatagram(*spec);
    ASSERT_EQ(bytes.size(), 92u);
    lfs::OutGaugePacket p{};
    std::memcpy(&p, bytes.data(), bytes.size());
    EXPECT_STREQ(p.car, "BF1");
    EXPECT_EQ(p.flags, 8);
    EXPECT_EQ(p.gear, 4);
    EXPECT_EQ(p.rpm, 6543.5f);
}

// An empty text is accepted and gives the default 96 bytes; size shortens or lengthens the
// datagram, and byte 10 of a 200-byte one still carries the gear.
TEST(OutGaugeSender, DefaultsAndOddSizes) {
    auto spec = sim::ParseDatagram("");
    ASSERT_TRUE(spec);
    EXPECT_EQ(sim::BuildDatagram(*spec).size(), 96u);
    EXPECT_EQ(sim::BuildDatagram(*sim::ParseDatagram("size=20")).size(), 20u);
    EXPECT_EQ(sim::BuildDatagram(*sim::ParseDatagram("size=200,gear=3"))[10], 3);
}

// Each text breaks one rule: a key with no value, a non-number, gear 256, a negative flag, a
// five-letter car name, an unknown key, and size 70000.
TEST(OutGaugeSender, MalformedTextsAreRefused) {
    for (const char* text : {"rpm", "rpm=x", "gear=256", "flags=-1", "car=ABCDE", "speed=3", "size=70000"})
        EXPECT_FALSE(sim::ParseDatagram(text)) << text;
}

}  // namespace
}  // namespace trelvo::test
