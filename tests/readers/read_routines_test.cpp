// The read routines: bytes read per call, little-endian values, and what
// each gives when nothing (or only part) could be read.
#include <gtest/gtest.h>

#include "readers/record/read_routines.h"
#include "tests/readers/fake_memory.h"

namespace trelvo::readers::test {
namespace {

// Fixed address that each test stores at in a fresh FakeMemory; offsets from it place neighbouring
// values.
constexpr uint32_t kAt = 0x500000;

// Each case stores a 32-bit value, reads it back as a 16-bit value with the given byte count, and
// checks for one read of exactly that count. For example, 0x00017FFF with count 4 keeps the low
// half 0x7FFF, which is 32767. 0x0000FFFF with count 1 gives 255 rather than -1.
TEST(ReadInt16, WidthsAndValues) {
    struct Case {
        uint32_t stored;
        size_t count;
        int16_t expected;
    } cases[] = {
        {0x00000001, 1, 1},     {0x000000FF, 1, 255},   {0x0000FFFF, 1, 255},  // one byte, zero-extended
        {0xFFFFFFFF, 4, -1},    {65537, 4, 1},          {0x00017FFF, 4, 32767},
        {0x00008000, 4, -32768}, {0x12345678, 4, 0x5678},
    };
    for (const Case& c : cases) {
        // A fresh memory for each case keeps the reads list down to this case's single call.
        FakeMemory memory;
        memory.PutInt32(kAt, int32_t(c.stored));
        EXPECT_EQ(ReadInt16(memory, kAt, c.count), c.expected) << std::hex << c.stored << " count " << c.count;
        ASSERT_EQ(memory.reads.size(), 1u);
        EXPECT_EQ(memory.reads[0].count, c.count);
    }
}

// Reads are logged in call order, so index 3 is ReadDouble's read and shows the width it really
// used.
TEST(ReadRoutines, OneCallOfTheGivenWidth) {
    FakeMemory memory;
    memory.PutDouble(kAt, 2.5);
    memory.PutInt32(kAt + 8, -7);
    ReadInt32(memory, kAt + 8, 4);
    ReadSingle(memory, kAt, 4);
    ReadString(memory, kAt, 24);
    EXPECT_EQ(ReadDouble(memory, kAt, 4), 2.5);  // the count given is ignored
    ASSERT_EQ(memory.reads.size(), 4u);
    EXPECT_EQ(memory.reads[0].count, 4u);
    EXPECT_EQ(memory.reads[1].count, 4u);
    EXPECT_EQ(memory.reads[2].count, 24u);
    EXPECT_EQ(memory.reads[3].count, 8u);
}

TEST(ReadRoutines, ValuesAsStored) {
    FakeMemory memory;
    memory.PutInt32(kAt, -123456);
    memory.PutSingle(kAt + 4, 954.9f);
    memory.PutDouble(kAt + 8, -0.125);
    EXPECT_EQ(ReadInt32(memory, kAt, 4), -123456);
    EXPECT_EQ(ReadSingle(memory, kAt + 4, 4), 954.9f);
    EXPECT_EQ(ReadDouble(memory, kAt + 8), -0.125);
}

// An empty FakeMemory reads nothing. The numeric readers then give zero, and ReadString gives a
// one-character string holding only NUL, not an empty string.
TEST(ReadRoutines, NothingReadGivesZeroOrOneNul) {
    FakeMemory memory;
    EXPECT_EQ(ReadInt16(memory, kAt, 4), 0);
    EXPECT_EQ(ReadInt16(memory, kAt, 1), 0);
    EXPECT_EQ(ReadInt32(memory, kAt, 4), 0);
    EXPECT_EQ(ReadSingle(memory, kAt, 4), 0.0f);
    EXPECT_EQ(ReadDouble(memory, kAt), 0.0);
    EXPECT_EQ(ReadString(memory, kAt, 24), std::wstring(1, L'\0'));
}

// When only some bytes are readable, the rest keep the buffer's starting contents. The three text
// bytes are followed by three spaces, and bytes 0x34 and 0x12 followed by zeros read little-endian
// as 0x1234.
TEST(ReadRoutines, PartialReadKeepsWhatTheBufferHolds) {
    FakeMemory memory;
    memory.PutText(kAt, "abc", 3);
    EXPECT_EQ(ReadString(memory, kAt, 6), L"abc   ");  // the buffer starts as spaces
    memory.PutByte(kAt + 0x100, 0x34);
    memory.PutByte(kAt + 0x101, 0x12);
    EXPECT_EQ(ReadInt32(memory, kAt + 0x100, 4), 0x1234);  // into a zeroed buffer
}

// Each of the 24 bytes becomes one wide character, embedded NUL included, and the bytes past the
// ten given read as NUL.
TEST(ReadString, ReadableBytesGiveOneCharacterEach) {
    FakeMemory memory;
    memory.PutText(kAt, std::string("Driver\\x\0y", 10), 24);
    const std::wstring text = ReadString(memory, kAt, 24);
    ASSERT_EQ(text.size(), 24u);
    EXPECT_EQ(text.substr(0, 10), std::wstring(L"Driver\\x\0y", 10));
    EXPECT_EQ(text.substr(10), std::wstring(14, L'\0'));
}

// With a count of 8 the value still comes from the first four bytes, giving 5 and not the 6 stored
// after it; ReadInt16 gives 5 as well.
TEST(ReadRoutines, CountAboveFourStaysInTheValue) {
    FakeMemory memory;
    memory.PutInt32(kAt, 5);
    memory.PutInt32(kAt + 4, 6);
    EXPECT_EQ(ReadInt32(memory, kAt, 8), 5);
    EXPECT_EQ(ReadInt16(memory, kAt, 8), 5);
}

}  // namespace
}  // namespace trelvo::readers::test
