// The simulated games read from outside, as a reader control reads them:
// find the window, open its process, build records through ReadProcessMemory.
#include <gtest/gtest.h>

#include "common/win_handle.h"
#include "readers/record/builders.h"
#include "readers/record/process_memory_reader.h"
#include "tests/readers/fake_memory.h"
#include "tests/support/games_support.h"

namespace trelvo::readers::test {
namespace {

using trelvo::test::SimGame;
using trelvo::test::SimGameInfo;

// Opens the process behind the game's window the way the control does.
UniqueHandle OpenGame(const char* title) {
    // The window is found by exact title; when there is none, the empty handle returned makes the
    // caller's ASSERT_TRUE fail.
    HWND window = FindWindowA(nullptr, title);
    if (!window) return UniqueHandle();
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // The pid comes from the thread that owns the window, and the process is opened by that pid.
    return UniqueHandle(OpenProcess(0x1F0FFF, FALSE, pid));
}

// The error flag is cleared first so that a failure from an earlier build cannot carry over. The
// record's size field is then checked against its text length before the text is split into
// fields.
std::vector<std::wstring> BuildFrom(HANDLE process, RecordBuilder& builder, PendingRecord& record) {
    ProcessMemoryReader memory(process);
    record.error = false;  // as the tick leaves it after each raise
    builder.BuildRecord(memory, record);
    EXPECT_FALSE(record.error);
    EXPECT_EQ(record.size, int32_t(record.data.size()));
    return SplitRecord(record.data);
}

// One simulated game's case: its builder factory, its field count, the addresses the test writes
// to, and the texts it expects for the rotation fields.
struct GameCase {
    SimGameInfo sim;
    std::unique_ptr<RecordBuilder> (*create)(LCID);
    size_t parts;
    // Where the test changes the running game's values.
    uint32_t rotation, maxRotation, state, gear, limiter;
    // The texts of fields 4 and 5 for 600 and 800 radians per second, then
    // for 100 and 200.
    const wchar_t* rpm600;
    const wchar_t* rpm800;
    const wchar_t* rpm100;
    const wchar_t* rpm200;
};

constexpr uint32_t kVehicle = 0x700000;  // the sims' default vehicle block
// Offset of player slot 5. The GTR2 case adds it to its rotation, max rotation and gear addresses,
// and its game is started with slot=5 so those addresses are the ones it reads.
constexpr uint32_t kGtr2Slot5 = 5 * 0x5858;

// GTR shows field 4 as a whole number and field 5 with three decimals, while GTR2 and GTL show
// both with one decimal.
const GameCase kCases[] = {
    {trelvo::test::kSimGtr2, CreateGtr2RecordBuilder, 51, kGtr2Slot5 + 0x920554, kGtr2Slot5 + 0x9247F0, 0xB6820A,
     kGtr2Slot5 + 0x921AE4, 0xB68209, L"5729.4", L"7639.2", L"954.9", L"1909.8"},
    {trelvo::test::kSimGtr, CreateGtrRecordBuilder, 47, kVehicle + 0x18, kVehicle + 0x1C, 0x87EA82, kVehicle + 0x58,
     0x87EA81, L"5729", L"7639.432", L"954", L"1909.858"},
    {trelvo::test::kSimGtl, CreateGtlRecordBuilder, 47, kVehicle + 0x18, kVehicle + 0x1C, 0x98F82A, kVehicle + 0x58,
     0x98F829, L"5729.4", L"7639.2", L"954.9", L"1909.8"},
};

TEST(SimGames, RecordsCarryWhatTheGameHolds) {
    for (const GameCase& c : kCases) {
        SCOPED_TRACE(c.sim.exe);
        // Only the GTR2 case has 51 fields, so only its game gets the slot option.
        const std::string slot = c.parts == 51 ? " slot=5" : "";
        // The start values give the first record's expected fields: name in 0, rotation texts in 4
        // and 5, state in 6, gear in 12 and limiter in 38.
        SimGame game(c.sim, "name=Driver rotation=600 maxrotation=800 state=1 gear=3 limiter=0" + slot);
        ASSERT_TRUE(game.ready());
        UniqueHandle process = OpenGame(c.sim.title);
        ASSERT_TRUE(process);

        // The builder is made once and reused for both builds, so the second record shows that it
        // reads the game's memory afresh each time.
        std::unique_ptr<RecordBuilder> builder = c.create(kPointLocale);
        PendingRecord record;
        std::vector<std::wstring> parts = BuildFrom(process.get(), *builder, record);
        ASSERT_EQ(parts.size(), c.parts);
        EXPECT_EQ(parts[0], L"Driver");
        EXPECT_EQ(parts[4], c.rpm600);
        EXPECT_EQ(parts[5], c.rpm800);
        EXPECT_EQ(parts[6], L"1");
        EXPECT_EQ(parts[12], L"3");
        EXPECT_EQ(parts[38], L"0");

        // The game changes its values while it runs.
        ASSERT_TRUE(game.WriteSingle(c.rotation, 100));
        ASSERT_TRUE(game.WriteSingle(c.maxRotation, 200));
        // State and limiter are written as single bytes and gear as a signed 32-bit value, so -1
        // must come back as the text -1.
        ASSERT_TRUE(game.WriteByte(c.state, 0));
        ASSERT_TRUE(game.WriteInt32(c.gear, -1));
        ASSERT_TRUE(game.WriteByte(c.limiter, 1));
        parts = BuildFrom(process.get(), *builder, record);
        ASSERT_EQ(parts.size(), c.parts);
        EXPECT_EQ(parts[4], c.rpm100);
        EXPECT_EQ(parts[5], c.rpm200);
        EXPECT_EQ(parts[6], L"0");
        EXPECT_EQ(parts[12], L"-1");
        EXPECT_EQ(parts[38], L"1");
    }
}

TEST(SimGames, Gtr2OlderBuildAndPlayerSlot) {
    SimGame game(trelvo::test::kSimGtr2, "name=Ann gamever=1.0.0.0 slot=40 rotation=100");
    ASSERT_TRUE(game.ready());
    UniqueHandle process = OpenGame("GTR2");
    ASSERT_TRUE(process);
    std::unique_ptr<RecordBuilder> builder = CreateGtr2RecordBuilder(kPointLocale);
    ProcessMemoryReader memory(process.get());
    PendingRecord record;
    builder->BuildRecord(memory, record);
    EXPECT_TRUE(record.error);  // "1.1.0.0" finds no player string

    builder->UseGameVer(L"1.0.0.0");
    const std::vector<std::wstring> parts = BuildFrom(process.get(), *builder, record);
    ASSERT_EQ(parts.size(), 51u);
    EXPECT_EQ(parts[0], L"Ann");
    EXPECT_EQ(parts[4], L"954.9");
    EXPECT_EQ(parts[37], L"Trelvo Ring");
}

// Read returns the number of bytes read. It returns zero on a null handle, on an address with
// nothing there, and once the game has ended.
TEST(SimGames, GameEndedReadsNothing) {
    uint32_t value = 0;
    EXPECT_EQ(ProcessMemoryReader(nullptr).Read(0x965DE8, &value, 4), 0u);

    SimGame game(trelvo::test::kSimGtr, "name=Driver");
    ASSERT_TRUE(game.ready());
    UniqueHandle process = OpenGame("GTR");
    ASSERT_TRUE(process);
    ProcessMemoryReader memory(process.get());
    EXPECT_EQ(memory.Read(0x965DE8, &value, 4), 4u);
    // The test expects this location to hold the address of the sims' default vehicle block.
    EXPECT_EQ(value, kVehicle);
    EXPECT_EQ(memory.Read(0x10, &value, 4), 0u);  // nothing lives there

    game.Kill();
    // The handle is still open after the kill, yet reads now return 0.
    EXPECT_EQ(memory.Read(0x965DE8, &value, 4), 0u);
    // The record starts with text and size as an earlier tick would have left them; the failed
    // build must leave that text untouched.
    PendingRecord record{L"held", 4, false};
    CreateGtrRecordBuilder(kPointLocale)->BuildRecord(memory, record);
    EXPECT_EQ(record.data, L"held");  // no player string: the control raises what it held
}

// The game is started directly rather than through SimGame, since it is meant to end before
// showing any window; an unknown option gives exit code 2.
TEST(SimGames, BadOptionsEndTheGame) {
    trelvo::test::Process process("\"" + trelvo::test::JoinPath(trelvo::test::SimDir(), "GTL.exe") + "\" colour=red",
                                  trelvo::test::SimDir());
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(process.ExitCode(), 2u);
    EXPECT_EQ(FindWindowA(nullptr, "GT Legends"), nullptr);
}

}  // namespace
}  // namespace trelvo::readers::test
