// GtrLogger's and GtlLogger's records: the player's car through the
// player-vehicle pointer P that the game keeps at a fixed address, and 45
// values. The two games share the steps and the vehicle-block offsets.
#include <array>
#include <string>

#include "readers/record/builders.h"
#include "readers/record/conversions.h"
#include "readers/record/logger_record.h"
#include "readers/record/read_routines.h"
#include "readers/record/record_fields.h"

namespace trelvo::readers {
namespace {

constexpr size_t kPlayerStringBytes = 24;
// Both games read 40 bytes for field 37.
constexpr uint8_t kField37Bytes = 40;
// Wheel blocks lie 0x4E8 apart, starting at each game's wheel1 address.
constexpr uint32_t kWheelBlockSize = 0x4E8;
// The radius lies at this offset inside the wheel 1 and wheel 3 blocks; these radii feed the Wheel
// fields.
constexpr uint32_t kRadius = 0x150;
constexpr uint32_t kField39 = 0x650460;  // the same byte in both games

// Where the two games differ.
struct PointerGame {
    uint32_t vehiclePointer;
    uint32_t playerString;
    uint32_t wheel1;
    double rpmFactor;
    Form field4;
    uint32_t field6;
    // Field 7 is a whole Field because GTR reads a plain integer at a fixed address while GT
    // Legends reads the lap plus one from the vehicle block.
    Field field7;
    // GTR cuts field 37 at a NUL and GT Legends at a backslash. Either one fails the record when
    // its mark is missing from the 40 bytes.
    Form field37Form;
    uint32_t field37;
    uint32_t field38;
    uint32_t field40;
    uint32_t field41;
    uint32_t field42;
    uint32_t field43;
    uint32_t field44;
    uint32_t field45;
};

// GTR cuts engine speed toward zero and uses its own rpm factor.
constexpr PointerGame kGtr = {
    .vehiclePointer = 0x965DE8, .playerString = 0x88605D, .wheel1 = 0x87CCC8,
    .rpmFactor = kGtrRpmFactor, .field4 = Form::TruncatedRpm,
    .field6 = 0x87EA82, .field7 = {Form::Integer, At(0x6512F8)},
    .field37Form = Form::TextToNul, .field37 = 0xA85CAF,
    .field38 = 0x87EA81, .field40 = 0x87CA02, .field41 = 0x87CA03,
    .field42 = 0x881F74, .field43 = 0x881FA0, .field44 = 0xA8568C, .field45 = 0xA85688,
};

constexpr PointerGame kGtl = {
    .vehiclePointer = 0xB474D4, .playerString = 0x99741D, .wheel1 = 0x98DA68,
    .rpmFactor = kRpmFactor, .field4 = Form::Rpm,
    .field6 = 0x98F82A, .field7 = {Form::LapPlusOne, InVehicle(0x40)},
    .field37Form = Form::TextToBackslash, .field37 = 0xB47433,
    .field38 = 0x98F829, .field40 = 0x98D7A2, .field41 = 0x997868,
    .field42 = 0x992D40, .field43 = 0x992D6C, .field44 = 0xC66A30, .field45 = 0xC66A2C,
};

// Example: GTR's wheel 3 radius is 0x87CCC8 + 2 × 0x4E8 + 0x150 = 0x87D7E8.
constexpr uint32_t WheelAddress(const PointerGame& game, int wheel, uint32_t offset) {
    return game.wheel1 + kWheelBlockSize * (wheel - 1) + offset;
}

// Built once per builder. InVehicle offsets are the same for both games and are added to P only
// when each record is read.
constexpr std::array<Field, 45> FieldsOf(const PointerGame& game) {
    const auto wheel = [&game](int n, uint32_t offset) { return At(WheelAddress(game, n, offset)); };
    return {{
        {Form::Single, InVehicle(0x30)},               // 1
        {Form::Single, InVehicle(0x2C)},               // 2
        {Form::Integer, InVehicle(0x50)},              // 3
        {game.field4, InVehicle(0x18)},                // 4 engine speed
        {Form::Rpm, InVehicle(0x1C)},                  // 5 maximum engine speed
        {Form::StateByte, At(game.field6), 1},         // 6
        game.field7,                                   // 7
        {Form::Single, InVehicle(0x24)},               // 8
        {Form::Single, InVehicle(0x44)},               // 9
        {Form::Single, InVehicle(0x4C)},               // 10
        {Form::Single, InVehicle(0x48)},               // 11
        {Form::Integer, InVehicle(0x58)},              // 12 gear
        {Form::Single, InVehicle(0x5C)},               // 13
        {Form::Single, InVehicle(0x60)},               // 14
        {Form::Single, InVehicle(0x64)},               // 15
        {Form::Single, InVehicle(0x68)},               // 16
        {Form::Single, InVehicle(0x6C)},               // 17
        {Form::Single, InVehicle(0x70)},               // 18
        {Form::Single, InVehicle(0x74)},               // 19
        {Form::Single, InVehicle(0x78)},               // 20
        {Form::Single, InVehicle(0x7C)},               // 21
        {Form::Single, InVehicle(0x80)},               // 22
        {Form::Single, InVehicle(0x84)},               // 23
        {Form::Single, InVehicle(0x88)},               // 24
        {Form::DoubleSingle, wheel(1, 0x314)},         // 25
        {Form::DoubleSingle, wheel(2, 0x314)},         // 26
        {Form::DoubleSingle, wheel(3, 0x314)},         // 27
        {Form::DoubleSingle, wheel(4, 0x314)},         // 28
        {Form::Wheel, wheel(1, 0), 8, 0},              // 29
        {Form::Wheel, wheel(2, 0), 8, 0},              // 30
        {Form::Wheel, wheel(3, 0), 8, 1},              // 31
        {Form::Wheel, wheel(4, 0), 8, 1},              // 32
        {Form::Complement, wheel(1, 0x334)},           // 33
        {Form::Complement, wheel(2, 0x334)},           // 34
        {Form::Complement, wheel(3, 0x334)},           // 35
        {Form::Complement, wheel(4, 0x334)},           // 36
        {game.field37Form, At(game.field37), kField37Bytes},  // 37
        {Form::Byte, At(game.field38), 1},             // 38 pit limiter
        {Form::Byte, At(kField39), 1},                 // 39
        {Form::Byte, At(game.field40), 1},             // 40
        {Form::Byte, At(game.field41), 1},             // 41
        {Form::Percent, At(game.field42)},             // 42
        {Form::Percent, At(game.field43)},             // 43
        {Form::Single, At(game.field44)},              // 44
        {Form::Single, At(game.field45)},              // 45
    }};
}

class PointerRecordBuilder : public RecordBuilder {
public:
    // game_ binds to kGtr or kGtl, which the factories pass and which live for the whole program.
    PointerRecordBuilder(const PointerGame& game, LCID locale) : game_(game), fields_(FieldsOf(game)), locale_(locale) {}

    void BuildRecord(MemoryReader& memory, PendingRecord& record) override {
        // P is read again for every record. A read that finds nothing gives 0, so InVehicle
        // addresses fall back to their bare offsets.
        const int32_t vehicle = ReadInt32(memory, game_.vehiclePointer, 4);
        const std::optional<std::wstring> player = CutAtBackslash(ReadString(memory, game_.playerString, kPlayerStringBytes));
        // No player string yet: the control raises what it held before.
        if (!player) return;

        // There is no slotOffset or lapStartTime here: these tables hold no Slot or LapTime
        // fields.
        FieldReader reader(memory, {.vehicle = vehicle,
                                    .rpmFactor = game_.rpmFactor,
                                    .radii = {WheelAddress(game_, 1, kRadius), WheelAddress(game_, 3, kRadius)}});
        LoggerRecordWriter out(*player, locale_);
        for (const Field& field : fields_) {
            // The first faulty field drops the values already written and hands out the error
            // record instead.
            if (reader.Add(field, out)) continue;
            record = ErrorRecord();
            return;
        }
        // These games close the record with a NUL after the last value.
        out.Finish(record, true);
    }

private:
    const PointerGame& game_;
    std::array<Field, 45> fields_;
    LCID locale_;
};

}  // namespace

// The GTR builder has no state of its own between records apart from its table.
std::unique_ptr<RecordBuilder> CreateGtrRecordBuilder(LCID locale) {
    return std::make_unique<PointerRecordBuilder>(kGtr, locale);
}

std::unique_ptr<RecordBuilder> CreateGtlRecordBuilder(LCID locale) {
    return std::make_unique<PointerRecordBuilder>(kGtl, locale);
}

}  // namespace trelvo::readers
