#pragma once
// A builder's field table: where each value of a record lies in the game's
// memory, how it is read and how it becomes text. The GTR2, GTR and GT
// Legends builders each hold one table and walk it in field order.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "readers/core/memory_reader.h"
#include "readers/record/logger_record.h"

namespace trelvo::readers {

enum class Base : uint8_t {
    Absolute,  // a fixed address of the game
    Slot,      // GTR2: the player's car slot × 0x5858 + base
    Vehicle,   // GTR, GT Legends: the player-vehicle pointer + offset
};

struct Place {
    Base base = Base::Absolute;
    uint32_t offset = 0;
};
constexpr Place At(uint32_t address) { return {Base::Absolute, address}; }
constexpr Place InSlot(uint32_t base) { return {Base::Slot, base}; }
constexpr Place InVehicle(uint32_t offset) { return {Base::Vehicle, offset}; }

enum class Form : uint8_t {
    Byte,             // ReadInt16, 1 byte
    StateByte,        // ReadInt16, 1 byte; the live-record byte (field 6)
    Integer,          // ReadInt16, 4 bytes
    LapPlusOne,       // ReadInt16, 4 bytes, plus 1
    Single,           // ReadSingle, as read
    Rpm,              // ReadSingle × the game's factor
    TruncatedRpm,     // the same, cut toward zero
    Percent,          // ReadSingle × 100
    Celsius,          // ReadDouble − 273.15, as single
    DoubleSingle,     // ReadDouble, as single
    Wheel,            // ReadDouble rotation, the wheel formula with its axle's radius
    Complement,       // ReadDouble, the complement formula
    LapTime,          // ReadSingle game clock, time since the lap began
    TextToNul,        // ReadString, the text before the first NUL (none: a fault)
    TextToBackslash,  // ReadString, the text before the first "\" (none: a fault)
    PathName,         // ReadString, after the first "\" less the last four characters
};

struct Field {
    Form form;
    Place place;
    uint8_t count = 4;  // bytes for ReadInt16 and ReadString (ReadDouble reads 8)
    uint8_t axle = 0;   // Wheel: 0 takes wheel 1's radius, 1 takes wheel 3's
};

// The text before the first NUL; nothing when there is none.
std::optional<std::wstring> CutAtNul(const std::wstring& text);
// The text before the first "\"; nothing when there is none.
std::optional<std::wstring> CutAtBackslash(const std::wstring& text);
// GTR2's name text: cut at the first NUL, then what follows the first "\"
// less the last four characters of the cut text.
std::optional<std::wstring> PathName(const std::wstring& text);

// Reads the fields of one record and writes their texts.
class FieldReader {
public:
    struct Setup {
        uint32_t slotOffset = 0;  // GTR2: PlayerSlot × 0x5858
        int32_t vehicle = 0;      // GTR, GT Legends: P
        double rpmFactor = 0;
        std::array<uint32_t, 2> radii{};  // wheel 1's and wheel 3's radius
        float lapStartTime = 0;           // GTR2
    };

    FieldReader(MemoryReader& memory, const Setup& setup) : memory_(memory), setup_(setup) {}

    // Appends the field's text; false when the field is a fault.
    bool Add(const Field& field, LoggerRecordWriter& out);

    // What the lap timer needs from this record.
    int16_t state() const { return state_; }
    int16_t lap() const { return lap_; }
    float now() const { return now_; }

private:
    std::optional<uint32_t> Address(Place place) const;
    void ReadRadii();

    MemoryReader& memory_;
    Setup setup_;
    std::optional<std::array<double, 2>> radius_;
    int16_t state_ = 0;
    int16_t lap_ = 0;
    float now_ = 0;
};

}  // namespace trelvo::readers
