// Gtr2Logger's record builder against a fake GTR2 address space: every
// field from its place, names and car slots, the name texts, the lap timer,
// the faults that give the error record, and both game builds.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

#include "readers/record/builders.h"
#include "tests/readers/fake_memory.h"

namespace trelvo::readers::test {
namespace {

constexpr uint32_t kPlayerString = 0xB6F555;  // GameVer "1.1.0.0"
constexpr uint32_t kPlayerString10 = 0xB6F54D;  // GameVer "1.0.0.0"
// The distance between car slots: each per-car place is the slot number times this, plus a base.
constexpr uint32_t kSlotSize = 0x5858;
constexpr uint32_t kDriverName = 0x9258E0;
constexpr uint32_t kRotation = 0x920554;
constexpr uint32_t kLap = 0x924FF4;
constexpr uint32_t kState = 0xB6820A;
constexpr uint32_t kClock = 0x82F4A8;
constexpr uint32_t kField37 = 0x91BCCF;
constexpr uint32_t kField50 = 0x9259D0;
constexpr uint32_t kWheel[] = {0, 0xB663C8, 0xB668C8, 0xB66DC8, 0xB672C8};

// A slot's copy of a per-car place, e.g. Slot(2, kDriverName) = 2 * 0x5858 + 0x9258E0 = 0x930990.
constexpr uint32_t Slot(int slot, uint32_t base) { return uint32_t(slot) * kSlotSize + base; }

// The error record's whole text, 34 characters; a failed build leaves exactly this, with size 34
// and the error flag set.
const std::wstring kError = L"Memory read code returned an Error";
// Exactly 24 letters, so PutText with width 24 adds no NUL: the field has no terminator and no
// "\".
const std::string kNoNul24 = "ABCDEFGHIJKLMNOPQRSTUVWX";

// A GTR2 whose player Driver sits in car slot 0, with a track path that
// gives a whole record.
struct Gtr2 {
    // Places just enough for a full 51-part record: the player name "Driver", the same name in
    // slot 0 so the kept slot matches at once, a field-37 path that contains a "\", and field 6
    // set to 1.
    Gtr2() {
        Player("Driver\\Profile");
        Driver(0, "Driver");
        memory.PutText(kField37, "Locations\\Monza.gdb", 50);
        memory.PutByte(kState, 1);
    }
    void Player(const std::string& text, uint32_t at = kPlayerString) { memory.PutText(at, text, 24); }
    void Driver(int slot, const std::string& name) { memory.PutText(Slot(slot, kDriverName), name, 24); }
    // Clearing the read log makes ReadsAt and NameReads count this build only; the size must match
    // the text length in every outcome, error or not.
    std::vector<std::wstring> Build() {
        memory.reads.clear();
        record.error = false;  // as the tick leaves it after each raise
        builder->BuildRecord(memory, record);
        EXPECT_EQ(record.size, int32_t(record.data.size()));
        // An error record has no fields, so callers get an empty vector and read record.data
        // instead.
        if (record.error) return {};
        return SplitRecord(record.data);
    }
    // Field n of a fresh build; the error text when the build fails.
    std::wstring Field(int n) {
        const std::vector<std::wstring> parts = Build();
        if (record.error) return record.data;
        // "(missing)" makes a short record fail the comparison rather than index past the end.
        return n < int(parts.size()) ? parts[n] : L"(missing)";
    }
    // Name reads across the 64 car slots the search can visit; NoMatchKeepsTheSlot's 65 is the
    // kept slot plus all 64.
    size_t NameReads() const {
        size_t n = 0;
        for (int slot = 0; slot < 64; ++slot) n += memory.ReadsAt(Slot(slot, kDriverName));
        return n;
    }

    FakeMemory memory;
    std::unique_ptr<RecordBuilder> builder = CreateGtr2RecordBuilder(kPointLocale);
    PendingRecord record;
};

using Put = std::function<void(FakeMemory&)>;
// Each helper copies its address and value into a closure that writes them when the case is
// applied, so one table can hold values of any width.
Put Double(uint32_t at, double v) { return [=](FakeMemory& m) { m.PutDouble(at, v); }; }
Put Single(uint32_t at, float v) { return [=](FakeMemory& m) { m.PutSingle(at, v); }; }
Put Int32(uint32_t at, int32_t v) { return [=](FakeMemory& m) { m.PutInt32(at, v); }; }
Put Byte(uint32_t at, uint8_t v) { return [=](FakeMemory& m) { m.PutByte(at, v); }; }
Put Text(uint32_t at, const std::string& t, size_t width) { return [=](FakeMemory& m) { m.PutText(at, t, width); }; }

// The player sits in slot 17 while slot 0, the kept slot at the start, holds "Other", so the
// per-car fields show that the search ran and slot 17 was used. Worked values: 300.15 K gives 27,
// 65539 is 0x10003 and prints 3, a rotation of 100 gives 954.9 and 200 gives 1909.8, lap 2 prints
// 3, and 0.5 as a percent gives 50.
TEST(Gtr2Builder, EveryFieldFromItsPlace) {
    constexpr int s = 17;  // the player's slot
    struct Case {
        int field;
        Put put;
        std::wstring text;
    } cases[] = {
        {1, Double(0xB68308, 300.15), L"27"},
        {2, Double(0xB68348, 310.65), L"37.5"},
        {3, Int32(Slot(s, 0x92501C), 65539), L"3"},
        {4, Single(Slot(s, 0x920554), 100), L"954.9"},
        {5, Single(Slot(s, 0x9247F0), 200), L"1909.8"},
        {6, Byte(0xB6820A, 1), L"1"},
        {7, Int32(Slot(s, 0x924FF4), 2), L"3"},
        {8, Single(Slot(s, 0x9247CC), 8.5f), L"8.5"},
        {9, Single(Slot(s, 0x92508C), 9.25f), L"9.25"},
        {10, Single(0x82F4A8, 42.5f), L"42.5"},  // first record: the clock itself
        {11, Single(Slot(s, 0x925008), 11.75f), L"11.75"},
        {12, Int32(Slot(s, 0x921AE4), -1), L"-1"},
        {13, Double(0xB666C8, 273.15 + 13), L"13"},
        {14, Double(0xB666D0, 273.15 + 14), L"14"},
        {15, Double(0xB666D8, 273.15 + 15), L"15"},
        {16, Double(0xB66BC8, 273.15 + 16), L"16"},
        {17, Double(0xB66BD0, 273.15 + 17), L"17"},
        {18, Double(0xB66BD8, 273.15 + 18), L"18"},
        {19, Double(0xB670C8, 273.15 + 19), L"19"},
        {20, Double(0xB670D0, 273.15 + 20), L"20"},
        {21, Double(0xB670D8, 273.15 + 21), L"21"},
        {22, Double(0xB675C8, 273.15 + 22), L"22"},
        {23, Double(0xB675D0, 273.15 + 23), L"23"},
        {24, Double(0xB675D8, 273.15 + 24), L"24"},
        {25, Double(0xB666F0, 25.5), L"25.5"},
        {26, Double(0xB66BF0, 26.5), L"26.5"},
        {27, Double(0xB670F0, 27.5), L"27.5"},
        {28, Double(0xB675F0, 28.5), L"28.5"},
        {29, Double(0xB663C8, -10), L"10"},  // radius 0.284 at 0xB66520
        {30, Double(0xB668C8, -20), L"20"},  // wheel 1's radius
        {31, Double(0xB66DC8, 5), L"-10"},   // radius 0.568 at 0xB66F20
        {32, Double(0xB672C8, 1), L"-2"},    // wheel 3's radius
        {33, Double(0xB66710, 0.25), L"240"},
        {34, Double(0xB66C10, 0.5), L"160"},
        {35, Double(0xB67110, 0.75), L"80"},
        {36, Double(0xB67610, 0.125), L"280"},
        {37, Text(0x91BCCF, "dir\\name.ext", 50), L"name"},
        {38, Byte(0xB68209, 255), L"255"},
        {39, Byte(Slot(s, 0x924178), 39), L"39"},
        {40, Byte(0xB660D2, 40), L"40"},
        {41, Byte(0xB660D3, 41), L"41"},
        {42, Single(0xB6B61C, 0.5f), L"50"},
        {43, Single(0xB6B648, 0.25f), L"25"},
        {44, Single(0xFB1F38, 44.5f), L"44.5"},
        {45, Single(0xFB1F34, 45.5f), L"45.5"},
        {46, Double(0xB66798, 273.15 + 46), L"46"},
        {47, Double(0xB66C98, 273.15 + 47), L"47"},
        {48, Double(0xB67198, 273.15 + 48), L"48"},
        {49, Double(0xB67698, 273.15 + 49), L"49"},
        {50, Text(Slot(s, 0x9259D0), "Car 50", 50), L"Car 50"},
    };
    Gtr2 game;
    game.Driver(0, "Other");
    game.Driver(s, "Driver");
    // The only radii placed: wheel 1's and wheel 3's. Fields 29 and 30 use the first and fields 31
    // and 32 the second, so 5 at 0.568 gives -10 where -10 at 0.284 gives 10.
    game.memory.PutDouble(0xB66520, 0.284);
    game.memory.PutDouble(0xB66F20, 0.568);
    for (const Case& c : cases) c.put(game.memory);

    const std::vector<std::wstring> parts = game.Build();
    ASSERT_FALSE(game.record.error) << "error record";
    // The name plus 50 fields; with no closing NUL, SplitRecord yields exactly 51 parts.
    ASSERT_EQ(parts.size(), 51u);
    EXPECT_EQ(parts[0], L"Driver");
    for (const Case& c : cases) EXPECT_EQ(parts[c.field], c.text) << "field " << c.field;
    EXPECT_EQ(game.record.size, int32_t(game.record.data.size()));
    EXPECT_NE(game.record.data.back(), L'\0');  // no NUL after field 50
}

// Only the player string and field 37's path are placed, and every number left unread converts
// from zero: 0 K gives -273.15, lap 0 gives 1, and the unread text of field 50 is empty.
// "dir\\abcd" gives an empty field 37 because its last four characters are dropped.
TEST(Gtr2Builder, NothingReadGivesConvertedZeros) {
    FakeMemory memory;
    memory.PutText(kPlayerString, "Driver\\", 24);
    memory.PutText(kField37, "dir\\abcd", 50);
    PendingRecord record;
    CreateGtr2RecordBuilder(kPointLocale)->BuildRecord(memory, record);
    ASSERT_FALSE(record.error);
    const std::vector<std::wstring> parts = SplitRecord(record.data);
    ASSERT_EQ(parts.size(), 51u);
    EXPECT_EQ(parts[1], L"-273.15");
    EXPECT_EQ(parts[4], L"0");
    EXPECT_EQ(parts[7], L"1");
    EXPECT_EQ(parts[37], L"");
    EXPECT_EQ(parts[50], L"");
}

// Field 0 is the text before the first "\" of the 24-byte player string, empty when the "\" comes
// first; with no "\" in the field, or with nothing readable, the build gives the error record.
TEST(Gtr2Builder, PlayerString) {
    struct Case {
        std::string bytes;
        std::wstring name;  // the error text where the build fails
    } cases[] = {
        {"Driver\\Profile", L"Driver"},
        {"Driver\\", L"Driver"},
        {"\\Driver", L""},
        {kNoNul24, kError},  // no "\" among the 24 bytes
        {"", kError},        // 24 NULs
    };
    for (const Case& c : cases) {
        Gtr2 game;
        game.Player(c.bytes);
        EXPECT_EQ(game.Field(0), c.name) << c.bytes;
    }
    Gtr2 unreadable;
    unreadable.memory.Forget(kPlayerString, 24);
    EXPECT_EQ(unreadable.Field(0), kError);
    EXPECT_EQ(unreadable.record.size, 34);
    EXPECT_TRUE(unreadable.record.error);
}

// Slot 5 holds the name and slot 2 a decoy rotation. The first build finds the kept slot 0
// failing, reads slots 0 to 5 and keeps slot 5.
TEST(Gtr2Builder, KeptSlotNeedsOneNameRead) {
    Gtr2 game;
    for (int slot = 0; slot < 5; ++slot) game.Driver(slot, "Other");
    game.Driver(5, "Driver");
    game.memory.PutSingle(Slot(5, kRotation), 100);
    game.memory.PutSingle(Slot(2, kRotation), 200);
    EXPECT_EQ(game.Field(4), L"954.9");
    EXPECT_EQ(game.NameReads(), 7u);  // the kept slot 0, then slots 0 to 5

    // Slot 5 still matches, so the build reads one name and field 4 keeps slot 5's 954.9, not the
    // 1909.8 that slot 2's rotation would give.
    game.Driver(2, "Driver");  // a lower slot with the same name
    EXPECT_EQ(game.Field(4), L"954.9");
    EXPECT_EQ(game.NameReads(), 1u);
    // Pins the total read count of a build whose kept slot matches at once.
    EXPECT_EQ(game.memory.reads.size(), 54u);
}

// An empty kept slot 0 forces a search from slot 0: its own read plus slots 0 to 17 make 19 name
// reads. "Driverx" in slot 3 shows that the whole name must match, not a prefix, and slot 20 is
// never reached.
TEST(Gtr2Builder, EmptyKeptSlotSearchesFromSlotZero) {
    Gtr2 game;
    game.memory.Forget(Slot(0, kDriverName), 24);  // reads as one NUL
    game.Driver(3, "Driverx");
    game.Driver(17, "Driver");
    game.Driver(20, "Driver");
    game.memory.PutSingle(Slot(17, kRotation), 100);
    EXPECT_EQ(game.Field(4), L"954.9");
    EXPECT_EQ(game.NameReads(), 19u);
    EXPECT_EQ(game.Field(4), L"954.9");  // slot 17 is kept
    EXPECT_EQ(game.NameReads(), 1u);
}

// "no path" has no "\", so the build fails on field 37, yet slot 17, found during that build,
// stays kept: the next build needs one name read.
TEST(Gtr2Builder, SlotFoundInAnErrorTickIsKept) {
    Gtr2 game;
    game.Driver(0, "");
    game.Driver(17, "Driver");
    game.memory.PutSingle(Slot(17, kRotation), 100);
    game.memory.PutText(kField37, "no path", 50);
    EXPECT_EQ(game.Field(4), kError);
    game.memory.PutText(kField37, "dir\\name.ext", 50);
    EXPECT_EQ(game.Field(4), L"954.9");
    EXPECT_EQ(game.NameReads(), 1u);
}

// When no slot matches, the builder keeps the slot it had, here slot 0 from the start. After slot
// 9 is found, renaming it or blanking the player name leaves slot 9 in use.
TEST(Gtr2Builder, NoMatchKeepsTheSlot) {
    Gtr2 game;
    game.Driver(0, "Other");
    game.memory.PutSingle(Slot(0, kRotation), 100);
    EXPECT_EQ(game.Field(4), L"954.9");  // slot 0 before any match
    EXPECT_EQ(game.NameReads(), 65u);

    game.Driver(9, "Driver");
    game.memory.PutSingle(Slot(9, kRotation), 200);
    EXPECT_EQ(game.Field(4), L"1909.8");
    game.Driver(9, "Someone");
    EXPECT_EQ(game.Field(4), L"1909.8");  // still slot 9
    game.Player("\\nobody");                 // an empty name matches no slot
    game.Driver(0, "");
    EXPECT_EQ(game.Field(4), L"1909.8");
}

// For this player name the empty kept slot 0 counts as a match: only its name is read, slot 6 is
// never searched, and field 4 comes from slot 0's rotation.
TEST(Gtr2Builder, SentinelStandsForAnEmptyKeptSlot) {
    Gtr2 game;
    game.Player("NoTincNiidea\\");
    game.Driver(0, "");
    game.Driver(6, "NoTincNiidea");
    game.memory.PutSingle(Slot(0, kRotation), 100);
    EXPECT_EQ(game.Field(4), L"954.9");
    EXPECT_EQ(game.NameReads(), 1u);
}

// A 24-byte name with no NUL is a fault wherever it is read: in the kept slot, or in a slot the
// search passes before its match.
TEST(Gtr2Builder, DriverNameWithoutNulIsAFault) {
    Gtr2 kept;
    kept.Driver(0, kNoNul24);
    EXPECT_EQ(kept.Field(0), kError);

    Gtr2 search;
    search.Driver(0, "");
    search.Driver(3, kNoNul24);
    search.Driver(10, "Driver");
    EXPECT_EQ(search.Field(0), kError);

    Gtr2 afterMatch;  // slots after the match are not looked at
    afterMatch.Driver(0, "");
    afterMatch.Driver(2, "Driver");
    afterMatch.Driver(3, kNoNul24);
    EXPECT_EQ(afterMatch.Field(0), L"Driver");
}

// Field 37 is the text after the first "\" with its last four characters dropped: "dir\\name.ext"
// gives "name", "dir\\abcd" gives "", and "dir\\abc" has too few and fails. A path with no "\", or
// a field with no NUL, also fails; field 50 is its text up to the NUL.
TEST(Gtr2Builder, NameTexts) {
    struct Case {
        uint32_t at;
        std::string bytes;
        size_t width;
        int field;
        std::wstring text;
    } cases[] = {
        {kField37, "dir\\name.ext", 50, 37, L"name"},
        {kField37, "dir\\abcd", 50, 37, L""},
        {kField37, "dir\\abc", 50, 37, kError},
        {kField37, "a\\b\\cdef.ext", 50, 37, L"b\\cdef"},
        {kField37, "name.ext", 50, 37, kError},
        {kField37, std::string(30, 'x') + "\\" + std::string(19, 'y'), 50, 37, kError},  // no NUL
        {kField50, "Car", 50, 50, L"Car"},
        {kField50, std::string(50, 'c'), 50, 50, kError},
    };
    for (const Case& c : cases) {
        Gtr2 game;
        game.memory.PutText(c.at, c.bytes, c.width);
        EXPECT_EQ(game.Field(c.field), c.text) << c.bytes;
    }
    Gtr2 unreadable;
    unreadable.memory.Forget(kField37, 50);
    EXPECT_EQ(unreadable.Field(37), kError);
}

// Each case plants one value whose conversion overflows or is invalid. The record starts as
// "before" to show it is replaced whole. The radius 2 lets 1e308 on wheel 1 overflow the wheel
// formula; lap 32767, and 0x17FFF whose low half is 32767, fail because field 7 adds one.
TEST(Gtr2Builder, FaultsGiveTheErrorRecord) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Put put;
    } cases[] = {
        {"lap value 32767", Int32(Slot(0, kLap), 32767)},
        {"lap value low half 32767", Int32(Slot(0, kLap), 0x17FFF)},
        {"engine speed overflow", Single(Slot(0, kRotation), FLT_MAX)},
        {"maximum engine speed overflow", Single(Slot(0, 0x9247F0), -FLT_MAX)},
        {"temperature beyond a single", Double(0xB68308, 1e300)},
        {"temperature not a number", Double(0xB666D0, nan)},
        {"fourth temperature infinite", Double(0xB67698, inf)},
        {"double to single overflow", Double(0xB670F0, 1e39)},
        {"wheel formula overflow", Double(0xB663C8, 1e308)},
        {"wheel formula invalid", Double(0xB672C8, inf)},
        {"complement overflow", Double(0xB66C10, -1e307)},
        {"percent overflow", Single(0xB6B648, FLT_MAX)},
        {"game clock infinite", Single(kClock, std::numeric_limits<float>::infinity())},
    };
    // A fresh Gtr2 per case, so no kept slot or timer state carries over from an earlier case.
    for (const Case& c : cases) {
        Gtr2 game;
        game.memory.PutDouble(0xB66520, 2);
        game.record = {L"before", 6, false};
        c.put(game.memory);
        game.Build();
        EXPECT_EQ(game.record.data, kError) << c.what;
        EXPECT_EQ(game.record.size, 34) << c.what;
        EXPECT_TRUE(game.record.error) << c.what;
    }
}

// Edge values that still give a record: lap 32766 plus one is 32767, the top of 16 bits; the
// complement of NaN, 1 and 0 is 0 each time; 350.15 K gives 77.
TEST(Gtr2Builder, ValuesThatAreNoFault) {
    struct Case {
        const char* what;
        Put put;
        int field;
        std::wstring text;
    } cases[] = {
        {"lap value 32766", Int32(Slot(0, kLap), 32766), 7, L"32767"},
        {"lap value -1", Int32(Slot(0, kLap), -1), 7, L"0"},
        {"complement of not a number", Double(0xB66710, std::numeric_limits<double>::quiet_NaN()), 33, L"0"},
        {"complement of 1", Double(0xB66710, 1), 33, L"0"},
        {"complement of 0", Double(0xB66710, 0), 33, L"0"},
        {"temperature 350.15", Double(0xB68348, 350.15), 2, L"77"},
        {"wheel formula 10", Double(0xB663C8, 10), 29, L"-10"},
    };
    for (const Case& c : cases) {
        Gtr2 game;
        game.memory.PutDouble(0xB66520, 0.284);
        c.put(game.memory);
        EXPECT_EQ(game.Field(c.field), c.text) << c.what;
    }
}

// Field 10 is the clock minus a start time, or 0 when the clock is behind it. The start moves to
// the current clock after a tick whose lap changed or whose field 6 is not 1, so the move shows
// from the next tick: 7 - 5 = 2, 11.5 - 11 = 0.5, 20.5 - 20 = 0.5, and 22.25 - 21.25 = 1.
TEST(Gtr2Builder, LapTimer) {
    struct Tick {
        uint8_t state;
        int32_t lap;  // the game's value; field 7 is one more
        float clock;
        std::wstring field10;
    } ticks[] = {
        {1, 2, 5, L"5"},         // first record: LapStartTime 0; the lap changes from 0 to 3
        {1, 2, 7, L"2"},
        {1, 2, 9.5f, L"4.5"},
        {1, 3, 11, L"6"},        // the lap changes: still from the previous change
        {1, 3, 11.5f, L"0.5"},   // from the next tick on, near 0
        {1, 3, 10, L"0"},        // the clock went back
        {1, 3, 10.5f, L"0"},
        {1, 32767, 12, kError},  // an error tick leaves the timer alone
        {1, 3, 13, L"2"},
        {0, 3, 20, L"9"},        // field 6 not 1: the start follows the clock
        {0, 3, 20.5f, L"0.5"},
        {0, 4, 21.25f, L"0.75"},
        {1, 4, 22.25f, L"1"},
    };
    Gtr2 game;
    int n = 0;
    // One Gtr2 serves every tick, so the builder's lap-timer state carries from tick to tick.
    for (const Tick& t : ticks) {
        game.memory.PutByte(kState, t.state);
        game.memory.PutInt32(Slot(0, kLap), t.lap);
        game.memory.PutSingle(kClock, t.clock);
        EXPECT_EQ(game.Field(10), t.field10) << "tick " << n;
        ++n;
    }
}

TEST(Gtr2Builder, GameVerChoosesTheAddresses) {
    Gtr2 game;
    game.memory.Forget(kPlayerString, 24);
    game.Player("Driver\\", kPlayerString10);
    game.memory.PutSingle(0xFB1F30, 1044.5f);
    game.memory.PutSingle(0xFB1F2C, 1045.5f);
    game.memory.PutSingle(0xFB1F38, 44.5f);
    game.memory.PutSingle(0xFB1F34, 45.5f);
    EXPECT_EQ(game.Field(0), kError);  // "1.1.0.0" reads 0xB6F555

    // Switches both the player string's place and the places of fields 44 and 45 for later builds.
    game.builder->UseGameVer(L"1.0.0.0");
    std::vector<std::wstring> parts = game.Build();
    ASSERT_EQ(parts.size(), 51u);
    EXPECT_EQ(parts[0], L"Driver");
    EXPECT_EQ(parts[44], L"1044.5");
    EXPECT_EQ(parts[45], L"1045.5");

    game.builder->UseGameVer(L"1.2.0.0");  // unknown: ignored
    EXPECT_EQ(game.Field(44), L"1044.5");

    game.builder->UseGameVer(L"1.1.0.0");
    game.Player("Driver\\");
    parts = game.Build();
    ASSERT_EQ(parts.size(), 51u);
    EXPECT_EQ(parts[44], L"44.5");
    EXPECT_EQ(parts[45], L"45.5");
}

// Only the locale changes, so the 954.9 of the point locale prints as 954,9.
TEST(Gtr2Builder, CommaLocale) {
    Gtr2 game;
    game.builder = CreateGtr2RecordBuilder(kCommaLocale);
    game.memory.PutSingle(Slot(0, kRotation), 100);
    EXPECT_EQ(game.Field(4), L"954,9");
}

}  // namespace
}  // namespace trelvo::readers::test
