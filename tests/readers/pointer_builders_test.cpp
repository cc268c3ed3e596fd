// GtrLogger's and GtlLogger's record builders against a fake address space:
// every field from its place for each game, the player-vehicle pointer and
// its overflow, the early return, the per-game details and the faults.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

#include "readers/record/builders.h"
#include "tests/readers/fake_memory.h"

namespace trelvo::readers::test {
namespace {

const std::wstring kError = L"Memory read code returned an Error";
// The vehicle block the fake pointer points at; vehicle fields are read at kP plus a fixed offset,
// the largest being 0x88.
constexpr int32_t kP = 0x700000;

// The places that differ between the games.
struct Game {
    const char* name;
    std::unique_ptr<RecordBuilder> (*create)(LCID);
    bool gtl;
    uint32_t pointer;
    uint32_t player;
    uint32_t wheel1;
    uint32_t field6;
    uint32_t gtrField7;
    uint32_t field37;
    uint32_t field38;
    uint32_t field40;
    uint32_t field41;
    uint32_t field42;
    uint32_t field43;
    uint32_t field44;
    uint32_t field45;
    // Wheel blocks lie 0x4E8 bytes apart from wheel 1's, e.g. GTR's wheel 3 radius at 0x87CCC8 + 2
    // * 0x4E8 + 0x150 = 0x87D7E8.
    uint32_t Wheel(int wheel, uint32_t offset) const { return wheel1 + 0x4E8 * (wheel - 1) + offset; }
};

// gtrField7 is 0 for GT Legends because its field 7 comes from kP + 0x40 instead.
const Game kGames[] = {
    {"GTR", CreateGtrRecordBuilder, false, 0x965DE8, 0x88605D, 0x87CCC8, 0x87EA82, 0x6512F8, 0xA85CAF, 0x87EA81,
     0x87CA02, 0x87CA03, 0x881F74, 0x881FA0, 0xA8568C, 0xA85688},
    {"GT Legends", CreateGtlRecordBuilder, true, 0xB474D4, 0x99741D, 0x98DA68, 0x98F82A, 0, 0xB47433, 0x98F829,
     0x98D7A2, 0x997868, 0x992D40, 0x992D6C, 0xC66A30, 0xC66A2C},
};

// A game whose player Driver drives the vehicle block at kP.
struct Session {
    // Points the game's vehicle pointer at kP and writes a player string with a "\" and a field-37
    // path, enough for a 47-part record.
    explicit Session(const Game& g) : game(g), builder(g.create(kPointLocale)) {
        memory.PutInt32(game.pointer, kP);
        memory.PutText(game.player, "Driver\\Profile", 24);
        memory.PutText(game.field37, "AB\\CD", 40);
    }
    // Works as Gtr2's Build does: clears the read log, resets the error flag, checks the size
    // against the text length, and returns an empty vector on error.
    std::vector<std::wstring> Build() {
        memory.reads.clear();
        record.error = false;  // as the tick leaves it after each raise
        builder->BuildRecord(memory, record);
        EXPECT_EQ(record.size, int32_t(record.data.size()));
        if (record.error) return {};
        return SplitRecord(record.data);
    }
    std::wstring Field(int n) {
        const std::vector<std::wstring> parts = Build();
        if (record.error) return record.data;
        return n < int(parts.size()) ? parts[n] : L"(missing)";
    }

    const Game& game;
    FakeMemory memory;
    std::unique_ptr<RecordBuilder> builder;
    PendingRecord record;
};

// Every field with a value of its own; field n's text per game.
struct FieldCase {
    int field;
    std::function<void(FakeMemory&, const Game&)> put;
    std::wstring gtr;
    std::wstring gtl;
};

// One case per field 1 to 45. The gtr and gtl columns differ where the games convert differently:
// GTR truncates field 4 and keeps more digits in field 5, only GTL adds one to field 7, and field
// 37 keeps the whole path in GTR but only the text before "\" in GTL.
std::vector<FieldCase> AllFields() {
    using M = FakeMemory;
    using G = Game;
    std::vector<FieldCase> cases = {
        {1, [](M& m, const G&) { m.PutSingle(kP + 0x30, 1.5f); }, L"1.5", L"1.5"},
        {2, [](M& m, const G&) { m.PutSingle(kP + 0x2C, 2.5f); }, L"2.5", L"2.5"},
        {3, [](M& m, const G&) { m.PutInt32(kP + 0x50, 65539); }, L"3", L"3"},
        {4, [](M& m, const G&) { m.PutSingle(kP + 0x18, 100); }, L"954", L"954.9"},
        {5, [](M& m, const G&) { m.PutSingle(kP + 0x1C, 100); }, L"954.929", L"954.9"},
        {6, [](M& m, const G& g) { m.PutByte(g.field6, 1); }, L"1", L"1"},
        {7, [](M& m, const G& g) { m.PutInt32(g.gtl ? kP + 0x40 : g.gtrField7, 4); }, L"4", L"5"},
        {8, [](M& m, const G&) { m.PutSingle(kP + 0x24, 8.5f); }, L"8.5", L"8.5"},
        {9, [](M& m, const G&) { m.PutSingle(kP + 0x44, 9.5f); }, L"9.5", L"9.5"},
        {10, [](M& m, const G&) { m.PutSingle(kP + 0x4C, 10.5f); }, L"10.5", L"10.5"},
        {11, [](M& m, const G&) { m.PutSingle(kP + 0x48, 11.5f); }, L"11.5", L"11.5"},
        {12, [](M& m, const G&) { m.PutInt32(kP + 0x58, -1); }, L"-1", L"-1"},
    };
    // Fields 13 to 24 are singles 4 bytes apart from kP + 0x5C, so field 24 sits at kP + 0x88 and
    // reads 24.25.
    for (int f = 13; f <= 24; ++f) {
        const std::wstring text = std::to_wstring(f) + L".25";
        cases.push_back({f, [f](M& m, const G&) { m.PutSingle(kP + 0x5C + 4 * (f - 13), f + 0.25f); }, text, text});
    }
    // Fields 25 to 28 are doubles at offset 0x314 of each wheel block.
    for (int w = 1; w <= 4; ++w) {
        const std::wstring text = std::to_wstring(24 + w) + L".5";
        cases.push_back({24 + w, [w](M& m, const G& g) { m.PutDouble(g.Wheel(w, 0x314), 24 + w + 0.5); }, text, text});
    }
    // Radii: wheel 1's 0.284, wheel 3's 0.568 (wheels 2 and 4 hold decoys).
    cases.push_back({29, [](M& m, const G& g) { m.PutDouble(g.Wheel(1, 0), -10); m.PutDouble(g.Wheel(1, 0x150), 0.284); }, L"10", L"10"});
    // Wheel 2's radius of 9 goes unused: -20 still gives 20 because field 30 takes wheel 1's
    // 0.284.
    cases.push_back({30, [](M& m, const G& g) { m.PutDouble(g.Wheel(2, 0), -20); m.PutDouble(g.Wheel(2, 0x150), 9); }, L"20", L"20"});
    cases.push_back({31, [](M& m, const G& g) { m.PutDouble(g.Wheel(3, 0), 5); m.PutDouble(g.Wheel(3, 0x150), 0.568); }, L"-10", L"-10"});
    // Field 32 takes wheel 3's 0.568, so 1 gives -2.
    cases.push_back({32, [](M& m, const G& g) { m.PutDouble(g.Wheel(4, 0), 1); m.PutDouble(g.Wheel(4, 0x150), 9); }, L"-2", L"-2"});
    // Offset 0x334 of each wheel feeds fields 33 to 36 through the complement: 0.25, 0.5, 0.75 and
    // 0.125 give 240, 160, 80 and 280.
    const double x[] = {0.25, 0.5, 0.75, 0.125};
    const wchar_t* complement[] = {L"240", L"160", L"80", L"280"};
    for (int w = 1; w <= 4; ++w) {
        const double v = x[w - 1];
        cases.push_back({32 + w, [w, v](M& m, const G& g) { m.PutDouble(g.Wheel(w, 0x334), v); }, complement[w - 1], complement[w - 1]});
    }
    cases.push_back({37, [](M& m, const G& g) { m.PutText(g.field37, "AB\\CD", 40); }, L"AB\\CD", L"AB"});
    cases.push_back({38, [](M& m, const G& g) { m.PutByte(g.field38, 255); }, L"255", L"255"});
    cases.push_back({39, [](M& m, const G&) { m.PutByte(0x650460, 39); }, L"39", L"39"});
    cases.push_back({40, [](M& m, const G& g) { m.PutByte(g.field40, 40); }, L"40", L"40"});
    cases.push_back({41, [](M& m, const G& g) { m.PutByte(g.field41, 41); }, L"41", L"41"});
    cases.push_back({42, [](M& m, const G& g) { m.PutSingle(g.field42, 0.5f); }, L"50", L"50"});
    cases.push_back({43, [](M& m, const G& g) { m.PutSingle(g.field43, 0.25f); }, L"25", L"25"});
    cases.push_back({44, [](M& m, const G& g) { m.PutSingle(g.field44, 44.5f); }, L"44.5", L"44.5"});
    cases.push_back({45, [](M& m, const G& g) { m.PutSingle(g.field45, 45.5f); }, L"45.5", L"45.5"});
    return cases;
}

// Both games get the same raw values. The 47 parts are the name, 45 fields and the empty part
// after the closing NUL; 49 reads pins how many places a build visits.
TEST(PointerBuilders, EveryFieldFromItsPlace) {
    const std::vector<FieldCase> cases = AllFields();
    ASSERT_EQ(cases.size(), 45u);
    for (const Game& game : kGames) {
        Session session(game);
        for (const FieldCase& c : cases) c.put(session.memory, game);
        const std::vector<std::wstring> parts = session.Build();
        ASSERT_FALSE(session.record.error) << game.name;
        ASSERT_EQ(parts.size(), 47u) << game.name;
        EXPECT_EQ(parts[0], L"Driver");
        for (const FieldCase& c : cases) EXPECT_EQ(parts[c.field], game.gtl ? c.gtl : c.gtr) << game.name << " field " << c.field;
        EXPECT_EQ(parts[46], L"") << game.name;
        EXPECT_EQ(session.record.data.back(), L'\0');
        EXPECT_EQ(session.memory.reads.size(), 49u) << game.name;
    }
}

// With the vehicle pointer 0 the record is still built: fields in the vehicle block come out as
// zero while absolute places keep their values, and GTL's field 7, which lies in the block, shows
// 0 plus one.
TEST(PointerBuilders, NoVehicleGivesZerosAndTheAbsoluteFields) {
    const std::vector<FieldCase> cases = AllFields();
    for (const Game& game : kGames) {
        Session session(game);
        for (const FieldCase& c : cases) c.put(session.memory, game);
        session.memory.PutInt32(game.pointer, 0);
        const std::vector<std::wstring> parts = session.Build();
        ASSERT_EQ(parts.size(), 47u) << game.name;
        for (const FieldCase& c : cases) {
            const bool inVehicle = (c.field >= 1 && c.field <= 5) || (c.field >= 8 && c.field <= 24) || (c.field == 7 && game.gtl);
            std::wstring expected = game.gtl ? c.gtl : c.gtr;
            if (inVehicle) expected = c.field == 7 ? L"1" : L"0";
            EXPECT_EQ(parts[c.field], expected) << game.name << " field " << c.field;
        }
    }
}

// A player string with no "\" in its 24 bytes, or none readable, makes the builder stop after two
// reads and leave whatever record it held, error flag included.
TEST(PointerBuilders, NoPlayerStringLeavesTheRecord) {
    const PendingRecord before[] = {
        {std::wstring(L"Driver\0" L"1\0", 9), 9, false},  // the previous record
        {L"", 0, false},                                   // after a detach
        {kError, 34, true},                                // an error tick
    };
    for (const Game& game : kGames) {
        for (const PendingRecord& held : before) {
            for (bool readable : {true, false}) {
                Session session(game);
                if (readable) {
                    session.memory.PutText(game.player, "ABCDEFGHIJKLMNOPQRSTUVWX", 24);
                } else {
                    session.memory.Forget(game.player, 24);
                }
                session.record = held;
                session.builder->BuildRecord(session.memory, session.record);
                EXPECT_EQ(session.record.data, held.data) << game.name;
                EXPECT_EQ(session.record.size, held.size) << game.name;
                EXPECT_EQ(session.record.error, held.error) << game.name;
                EXPECT_EQ(session.memory.reads.size(), 2u) << game.name;  // the pointer and the player string
            }
        }
    }
}

// GTR's field 4 truncates toward zero (0.1 gives 0, -100 gives -954) and its field 5 keeps the
// finer product; GTL prints the same product in both.
TEST(PointerBuilders, EngineSpeedFactors) {
    struct Case {
        float rotation;
        std::wstring gtr4, gtl4, gtr5, gtl5;
    } cases[] = {
        {100, L"954", L"954.9", L"954.929", L"954.9"},
        {-100, L"-954", L"-954.9", L"-954.929", L"-954.9"},
        {0.1f, L"0", L"0.9549", L"0.954929", L"0.9549"},
        {600, L"5729", L"5729.4", L"5729.574", L"5729.4"},
    };
    for (const Game& game : kGames) {
        for (const Case& c : cases) {
            Session session(game);
            session.memory.PutSingle(kP + 0x18, c.rotation);
            session.memory.PutSingle(kP + 0x1C, c.rotation);
            const std::vector<std::wstring> parts = session.Build();
            ASSERT_EQ(parts.size(), 47u);
            EXPECT_EQ(parts[4], game.gtl ? c.gtl4 : c.gtr4) << game.name << " " << c.rotation;
            EXPECT_EQ(parts[5], game.gtl ? c.gtl5 : c.gtr5) << game.name << " " << c.rotation;
        }
    }
}

// GTR prints its field 7 as read, GTL prints it plus one. 0x17FFF counts as its low 16 bits,
// 32767, so it too fails in GTL.
TEST(PointerBuilders, LapField) {
    struct Case {
        int32_t value;
        std::wstring gtr, gtl;
    } cases[] = {
        {4, L"4", L"5"},
        {32766, L"32766", L"32767"},
        {32767, L"32767", kError},
        {0x17FFF, L"32767", kError},  // the low 16 bits
        {-1, L"-1", L"0"},
    };
    for (const Game& game : kGames) {
        for (const Case& c : cases) {
            Session session(game);
            session.memory.PutInt32(game.gtl ? kP + 0x40 : game.gtrField7, c.value);
            EXPECT_EQ(session.Field(7), game.gtl ? c.gtl : c.gtr) << game.name << " " << c.value;
        }
    }
}

// GTR needs a NUL within the 40 bytes and keeps the whole text; an empty or unreadable field gives
// "". GTL keeps the text before the first "\" and fails without one, but needs no NUL once a "\"
// is found.
TEST(PointerBuilders, NameTextOfField37) {
    struct Case {
        std::string bytes;  // 40 bytes, NUL-padded
        std::wstring gtr, gtl;
    } cases[] = {
        {"AB\\CD", L"AB\\CD", L"AB"},
        {std::string(20, 'a') + "\\" + std::string(19, 'b'), kError, std::wstring(20, L'a')},  // no NUL
        {"ABCD", L"ABCD", kError},                                                            // no "\"
        {std::string(40, 'c'), kError, kError},
        {"", L"", kError},
    };
    for (const Game& game : kGames) {
        for (const Case& c : cases) {
            Session session(game);
            session.memory.PutText(game.field37, c.bytes, 40);
            EXPECT_EQ(session.Field(37), game.gtl ? c.gtl : c.gtr) << game.name << " " << c.bytes;
        }
        Session unreadable(game);
        unreadable.memory.Forget(game.field37, 40);
        EXPECT_EQ(unreadable.Field(37), game.gtl ? kError : L"") << game.name;
    }
}

// The pointer plus the largest offset, 0x88, must stay at or below 0x7FFFFFFF: 0x7FFFFFFF - 0x88
// reaches it exactly and works, while 0x87 below the top does not. Negative pointers do not
// overflow and wrap, e.g. -0x10 + 0x88 = 0x78.
TEST(PointerBuilders, PointerNearTheTopOfTheSignedRange) {
    struct Case {
        int32_t p;
        bool error;
    } cases[] = {
        {0x7FFFFFFF - 0x88, false},  // the last offset reaches 0x7FFFFFFF exactly
        {0x7FFFFFFF - 0x87, true},
        {0x7FFFFFFF - 0x18, true},
        {0x7FFFFFFF, true},
        {-0x10, false},
        {INT32_MIN, false},
    };
    for (const Game& game : kGames) {
        for (const Case& c : cases) {
            Session session(game);
            session.memory.PutInt32(game.pointer, c.p);
            // Field 24's value at the wrapped unsigned address, where the builder reads it when no
            // overflow occurs.
            session.memory.PutSingle(uint32_t(c.p) + 0x88, 24.5f);
            const std::vector<std::wstring> parts = session.Build();
            EXPECT_EQ(session.record.error, c.error) << game.name << " P " << std::hex << c.p;
            if (c.error) {
                EXPECT_EQ(session.record.data, kError);
                EXPECT_EQ(session.record.size, 34);
            } else {
                ASSERT_EQ(parts.size(), 47u);
                EXPECT_EQ(parts[24], L"24.5");
            }
        }
    }
}

// Each case breaks one conversion in a fresh session; wheel 4's infinity meets wheel 3's unread
// radius, as in WheelFormula(kInf, 0).
TEST(PointerBuilders, FaultsGiveTheErrorRecord) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(FakeMemory&, const Game&)> put;
    } cases[] = {
        {"engine speed overflow", [](FakeMemory& m, const Game&) { m.PutSingle(kP + 0x18, FLT_MAX); }},
        {"maximum engine speed overflow", [](FakeMemory& m, const Game&) { m.PutSingle(kP + 0x1C, -FLT_MAX); }},
        {"double to single overflow", [](FakeMemory& m, const Game& g) { m.PutDouble(g.Wheel(2, 0x314), 1e39); }},
        {"wheel formula overflow", [](FakeMemory& m, const Game& g) { m.PutDouble(g.Wheel(1, 0), 1e308); m.PutDouble(g.Wheel(1, 0x150), 4); }},
        {"wheel formula invalid", [](FakeMemory& m, const Game& g) { m.PutDouble(g.Wheel(4, 0), inf); }},
        {"complement overflow", [](FakeMemory& m, const Game& g) { m.PutDouble(g.Wheel(3, 0x334), -1e307); }},
        {"percent overflow", [](FakeMemory& m, const Game& g) { m.PutSingle(g.field42, FLT_MAX); }},
    };
    for (const Game& game : kGames) {
        for (const Case& c : cases) {
            Session session(game);
            session.record = {L"before", 6, false};
            c.put(session.memory, game);
            session.Build();
            EXPECT_EQ(session.record.data, kError) << game.name << " " << c.what;
            EXPECT_EQ(session.record.size, 34) << game.name << " " << c.what;
            EXPECT_TRUE(session.record.error) << game.name << " " << c.what;
        }
    }
}

// Only GTL's builder is remade, with the comma locale, so field 4's 954.9 prints as 954,9.
TEST(PointerBuilders, CommaLocale) {
    Session session(kGames[1]);
    session.builder = CreateGtlRecordBuilder(kCommaLocale);
    session.memory.PutSingle(kP + 0x18, 100);
    EXPECT_EQ(session.Field(4), L"954,9");
}

}  // namespace
}  // namespace trelvo::readers::test
