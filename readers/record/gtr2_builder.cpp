// Gtr2Logger's record: the player's car found among the game's 64 car slots
// by driver name, 50 values, and a lap timer of its own on the game clock.
#include <array>
#include <string>

#include "readers/record/builders.h"
#include "readers/record/conversions.h"
#include "readers/record/logger_record.h"
#include "readers/record/read_routines.h"
#include "readers/record/record_fields.h"

namespace trelvo::readers {
namespace {

// Each of the 64 car slots is kSlotSize bytes long; InSlot places and driver names both add slot ×
// kSlotSize. For example, slot 2 puts its driver name at 0x9258E0 + 2 × 0x5858 = 0x930990.
constexpr uint32_t kSlotSize = 0x5858;
// int16_t matches playerSlot_ and the search loop in FindPlayerSlot.
constexpr int16_t kSlotCount = 64;
constexpr uint32_t kDriverNameBase = 0x9258E0;
// The player string and each driver name are read as 24 bytes. This is enough room for the name
// plus its end mark.
constexpr size_t kPlayerStringBytes = 24;
constexpr size_t kDriverNameBytes = 24;
// Stands for an empty kept slot, so that it matches no player and the search runs.
constexpr wchar_t kNoMatchName[] = L"NoTincNiidea";

constexpr uint32_t kWheel1 = 0xB663C8;
constexpr uint32_t kWheelStride = 0x500;
// Wheel blocks lie kWheelStride apart from wheel 1's. For example, Wheel(3, 0x300) is 0xB663C8 + 2
// × 0x500 + 0x300 = 0xB670C8.
constexpr Place Wheel(int wheel, uint32_t offset) { return At(kWheel1 + kWheelStride * (wheel - 1) + offset); }
constexpr uint32_t kRadius = 0x158;

// Holds the addresses that differ between the listed game versions: the player string and the
// places of fields 44 and 45.
struct GameVerAddresses {
    const wchar_t* gameVer;
    uint32_t playerString;
    uint32_t field44;
    uint32_t field45;
};
// UseGameVer matches these version strings exactly. The constructor starts from the second entry.
constexpr GameVerAddresses kGameVers[] = {
    {L"1.0.0.0", 0xB6F54D, 0xFB1F30, 0xFB1F2C},
    {L"1.1.0.0", 0xB6F555, 0xFB1F38, 0xFB1F34},
};

// Table indexes start at zero, so field N sits at index N − 1.
constexpr size_t kField44 = 43;  // index of field 44 in the table
constexpr size_t kField45 = 44;

// Lists the record's values in output order. The zero places of fields 44 and 45 are replaced per
// version by BuildAddressTable, so this table is never read as it stands.
constexpr std::array<Field, 50> kFields = {{
    {Form::Celsius, At(0xB68308)},           // 1
    {Form::Celsius, At(0xB68348)},           // 2
    {Form::Integer, InSlot(0x92501C)},       // 3
    {Form::Rpm, InSlot(0x920554)},           // 4 engine speed
    {Form::Rpm, InSlot(0x9247F0)},           // 5 maximum engine speed
    {Form::StateByte, At(0xB6820A), 1},      // 6
    {Form::LapPlusOne, InSlot(0x924FF4)},    // 7
    {Form::Single, InSlot(0x9247CC)},        // 8
    {Form::Single, InSlot(0x92508C)},        // 9
    {Form::LapTime, At(0x82F4A8)},           // 10
    {Form::Single, InSlot(0x925008)},        // 11
    {Form::Integer, InSlot(0x921AE4)},       // 12 gear
    {Form::Celsius, Wheel(1, 0x300)},        // 13
    {Form::Celsius, Wheel(1, 0x308)},        // 14
    {Form::Celsius, Wheel(1, 0x310)},        // 15
    {Form::Celsius, Wheel(2, 0x300)},        // 16
    {Form::Celsius, Wheel(2, 0x308)},        // 17
    {Form::Celsius, Wheel(2, 0x310)},        // 18
    {Form::Celsius, Wheel(3, 0x300)},        // 19
    {Form::Celsius, Wheel(3, 0x308)},        // 20
    {Form::Celsius, Wheel(3, 0x310)},        // 21
    {Form::Celsius, Wheel(4, 0x300)},        // 22
    {Form::Celsius, Wheel(4, 0x308)},        // 23
    {Form::Celsius, Wheel(4, 0x310)},        // 24
    {Form::DoubleSingle, Wheel(1, 0x328)},   // 25
    {Form::DoubleSingle, Wheel(2, 0x328)},   // 26
    {Form::DoubleSingle, Wheel(3, 0x328)},   // 27
    {Form::DoubleSingle, Wheel(4, 0x328)},   // 28
    {Form::Wheel, Wheel(1, 0), 8, 0},        // 29
    {Form::Wheel, Wheel(2, 0), 8, 0},        // 30
    {Form::Wheel, Wheel(3, 0), 8, 1},        // 31
    {Form::Wheel, Wheel(4, 0), 8, 1},        // 32
    {Form::Complement, Wheel(1, 0x348)},     // 33
    {Form::Complement, Wheel(2, 0x348)},     // 34
    {Form::Complement, Wheel(3, 0x348)},     // 35
    {Form::Complement, Wheel(4, 0x348)},     // 36
    {Form::PathName, At(0x91BCCF), 50},      // 37
    {Form::Byte, At(0xB68209), 1},           // 38 pit limiter
    {Form::Byte, InSlot(0x924178), 1},       // 39
    {Form::Byte, At(0xB660D2), 1},           // 40
    {Form::Byte, At(0xB660D3), 1},           // 41
    {Form::Percent, At(0xB6B61C)},           // 42
    {Form::Percent, At(0xB6B648)},           // 43
    {Form::Single, At(0)},                   // 44 by GameVer
    {Form::Single, At(0)},                   // 45 by GameVer
    {Form::Celsius, Wheel(1, 0x3D0)},        // 46
    {Form::Celsius, Wheel(2, 0x3D0)},        // 47
    {Form::Celsius, Wheel(3, 0x3D0)},        // 48
    {Form::Celsius, Wheel(4, 0x3D0)},        // 49
    {Form::TextToNul, InSlot(0x9259D0), 50}, // 50
}};

// Keeps state between BuildRecord calls: the player's slot and the lap timer carry over, so each
// record depends on the ones before it.
class Gtr2RecordBuilder : public RecordBuilder {
public:
    explicit Gtr2RecordBuilder(LCID locale) : locale_(locale) { BuildAddressTable(kGameVers[1]); }

    void BuildRecord(MemoryReader& memory, PendingRecord& record) override {
        // A fault in any step replaces the whole record with the error text, so a partly built
        // record never leaves.
        if (!Build(memory, record)) record = ErrorRecord();
    }

    // A version string that matches no entry leaves the current table as it was.
    void UseGameVer(const std::wstring& gameVer) override {
        for (const GameVerAddresses& addresses : kGameVers) {
            if (gameVer == addresses.gameVer) BuildAddressTable(addresses);
        }
    }

private:
    void BuildAddressTable(const GameVerAddresses& addresses) {
        // Copies the full base table first, then patches fields 44 and 45, so a version switch
        // never keeps the other version's places.
        fields_ = kFields;
        playerString_ = addresses.playerString;
        fields_[kField44].place = At(addresses.field44);
        fields_[kField45].place = At(addresses.field45);
    }

    // False where the build takes the error path.
    bool Build(MemoryReader& memory, PendingRecord& record) {
        // The player name is the text before the first backslash. A read that finds nothing gives
        // a single NUL with no backslash, so it takes the error path as well.
        const std::optional<std::wstring> player = CutAtBackslash(ReadString(memory, playerString_, kPlayerStringBytes));
        if (!player) return false;
        // FindPlayerSlot also returns true when no slot matches; playerSlot_ then keeps its old
        // value, which starts at 0.
        if (!FindPlayerSlot(memory, *player)) return false;

        // The reader gets lapStartTime_ as it stands now. UpdateLapTimer changes it only after all
        // fields are read, so a new start shows in the next record.
        FieldReader reader(memory, {.slotOffset = uint32_t(playerSlot_) * kSlotSize,
                                    .rpmFactor = kRpmFactor,
                                    .radii = {Wheel(1, kRadius).offset, Wheel(3, kRadius).offset},
                                    .lapStartTime = lapStartTime_});
        LoggerRecordWriter out(*player, locale_);
        // Order matters: field 6 sets the state, field 7 the lap and field 10 the clock, and
        // UpdateLapTimer reads all three after the loop.
        for (const Field& field : fields_) {
            if (!reader.Add(field, out)) return false;
        }
        UpdateLapTimer(reader.state(), reader.lap(), reader.now());
        // GTR2 records end with no closing NUL, unlike the GTR and GT Legends records.
        out.Finish(record, false);
        return true;
    }

    // The slot's driver name before its first NUL, an empty text for an empty
    // slot, nothing for a name without NUL.
    static std::optional<std::wstring> DriverName(MemoryReader& memory, int16_t slot) {
        const std::wstring text = ReadString(memory, uint32_t(slot) * kSlotSize + kDriverNameBase, kDriverNameBytes);
        // A read that finds nothing also yields a leading NUL, so an unreadable slot counts as
        // empty rather than as a fault.
        if (text.empty() || text[0] == L'\0') return std::wstring();
        return CutAtNul(text);
    }

    // Keeps PlayerSlot while its driver is the player, else searches the
    // slots; no match leaves it. False on a driver name without NUL.
    bool FindPlayerSlot(MemoryReader& memory, const std::wstring& player) {
        // Checks the kept slot first, so a player who stays put costs one read per record instead
        // of up to 64.
        const std::optional<std::wstring> kept = DriverName(memory, playerSlot_);
        if (!kept) return false;
        // An empty kept slot is swapped for kNoMatchName so it cannot equal the player, even an
        // empty player name, and the search runs.
        if ((kept->empty() ? std::wstring(kNoMatchName) : *kept) == player) return true;
        // The lowest matching slot wins. Empty slots are skipped, so an empty player name never
        // matches.
        for (int16_t slot = 0; slot < kSlotCount; ++slot) {
            const std::optional<std::wstring> driver = DriverName(memory, slot);
            // One slot whose name has no NUL aborts the record, even when earlier slots were fine.
            if (!driver) return false;
            if (driver->empty() || *driver != player) continue;
            playerSlot_ = slot;
            return true;
        }
        // With no match, the record is still built from the kept playerSlot_.
        return true;
    }

    // Example: state 0, lap 3, clock 120 sets the start to 120. The next record, with state 1, lap
    // 3 and clock 125, leaves it, so field 10 counts from 120. Lap 4 at clock 200 then sets the
    // start to 200.
    void UpdateLapTimer(int16_t state, int16_t lap, float now) {
        if (state != 1) {
            lastLap_ = lap;
            lapStartTime_ = now;
        }
        if (lap != lastLap_) {
            lastLap_ = lap;
            lapStartTime_ = now;
        }
    }

    LCID locale_;
    // The slot last found to hold the player; it starts at 0.
    int16_t playerSlot_ = 0;
    // The game clock value at which the current lap began, handed to the next record's
    // FieldReader.
    float lapStartTime_ = 0;
    // The lap seen in the previous record, used to notice a new lap.
    int16_t lastLap_ = 0;
    uint32_t playerString_ = 0;
    // A copy of kFields with the active version's places for fields 44 and 45.
    std::array<Field, 50> fields_{};
};

}  // namespace

// Creates the GTR2 builder behind the RecordBuilder interface. Its slot and lap timer state live
// as long as the returned object.
std::unique_ptr<RecordBuilder> CreateGtr2RecordBuilder(LCID locale) {
    return std::make_unique<Gtr2RecordBuilder>(locale);
}

}  // namespace trelvo::readers
