/*
 * Resolves each Field's Place to an address, reads it with the width its Form calls for, converts
 * it and appends the text to the writer. The caller calls Add once per field in table order. Along
 * the way Add keeps the state byte, the lap and the game clock for the GTR2 lap timer, and on the
 * first Wheel field it reads both wheel radii once for this reader.
 */
#include "readers/record/record_fields.h"

#include "readers/record/conversions.h"
#include "readers/record/read_routines.h"

namespace trelvo::readers {
namespace {

// An empty conversion result becomes a fault, which stops the whole record.
bool Put(const std::optional<float>& value, LoggerRecordWriter& out) {
    if (!value) return false;
    out.AddSingle(*value);
    return true;
}

bool Put(const std::optional<double>& value, LoggerRecordWriter& out) {
    if (!value) return false;
    out.AddDouble(*value);
    return true;
}

bool Put(const std::optional<std::wstring>& value, LoggerRecordWriter& out) {
    if (!value) return false;
    out.AddText(*value);
    return true;
}

}  // namespace

std::optional<std::wstring> CutAtNul(const std::wstring& text) {
    const size_t end = text.find(L'\0');
    if (end == std::wstring::npos) return std::nullopt;
    return text.substr(0, end);
}

std::optional<std::wstring> CutAtBackslash(const std::wstring& text) {
    const size_t end = text.find(L'\\');
    if (end == std::wstring::npos) return std::nullopt;
    return text.substr(0, end);
}

std::optional<std::wstring> PathName(const std::wstring& text) {
    const std::optional<std::wstring> cut = CutAtNul(text);
    if (!cut) return std::nullopt;
    const size_t slash = cut->find(L'\\');
    if (slash == std::wstring::npos) return std::nullopt;
    const std::wstring after = cut->substr(slash + 1);
    // Fewer than four characters after the backslash is a fault rather than an empty name.
    if (after.size() < 4) return std::nullopt;
    // Example: dir\track.gdb, a NUL, then other bytes is cut to dir\track.gdb; the part after the
    // backslash is track.gdb, and dropping four characters gives track.
    return after.substr(0, after.size() - 4);
}

std::optional<uint32_t> FieldReader::Address(Place place) const {
    switch (place.base) {
    case Base::Absolute:
        return place.offset;
    case Base::Slot:
        // The slot offset and base are added as unsigned 32-bit values.
        return setup_.slotOffset + place.offset;
    case Base::Vehicle: {
        // The game's code adds as signed 32-bit integers and faults on overflow.
        const int64_t sum = int64_t(setup_.vehicle) + int64_t(place.offset);
        // Only the upper bound needs a check, since a signed P plus an unsigned offset never falls
        // below INT32_MIN. For example, P = 0x7FFFFFF0 with offset 0x30 is a fault, while P = −16
        // with offset 0x30 gives 0x20.
        if (sum > INT32_MAX) return std::nullopt;
        return uint32_t(int32_t(sum));
    }
    }
    return std::nullopt;
}

void FieldReader::ReadRadii() {
    // Cached for this reader, so the four Wheel fields of one record read the two radii only once.
    if (radius_) return;
    radius_ = {ReadDouble(memory_, setup_.radii[0]), ReadDouble(memory_, setup_.radii[1])};
}

bool FieldReader::Add(const Field& field, LoggerRecordWriter& out) {
    const std::optional<uint32_t> address = Address(field.place);
    if (!address) return false;
    switch (field.form) {
    case Form::Byte:
        out.AddInteger(ReadInt16(memory_, *address, 1));
        return true;
    case Form::StateByte:
        // The state is kept for state() as well as written.
        state_ = ReadInt16(memory_, *address, 1);
        out.AddInteger(state_);
        return true;
    case Form::Integer:
        out.AddInteger(ReadInt16(memory_, *address, 4));
        return true;
    case Form::LapPlusOne: {
        // A lap that PlusOne cannot produce counts as a fault.
        const std::optional<int16_t> lap = PlusOne(ReadInt16(memory_, *address, 4));
        if (!lap) return false;
        lap_ = *lap;
        out.AddInteger(lap_);
        return true;
    }
    case Form::Single:
        out.AddSingle(ReadSingle(memory_, *address, 4));
        return true;
    case Form::Rpm:
        return Put(Rpm(ReadSingle(memory_, *address, 4), setup_.rpmFactor), out);
    case Form::TruncatedRpm:
        return Put(TruncatedRpm(ReadSingle(memory_, *address, 4), setup_.rpmFactor), out);
    case Form::Percent:
        return Put(Percent(ReadSingle(memory_, *address, 4)), out);
    case Form::Celsius:
        // Reads the double as 8 bytes whatever the field's count says.
        return Put(KelvinToCelsius(ReadDouble(memory_, *address)), out);
    case Form::DoubleSingle:
        return Put(DoubleToSingle(ReadDouble(memory_, *address)), out);
    case Form::Wheel: {
        ReadRadii();
        const double rotation = ReadDouble(memory_, *address);
        // axle 0 takes wheel 1's radius and axle 1 takes wheel 3's.
        return Put(WheelFormula(rotation, (*radius_)[field.axle]), out);
    }
    case Form::Complement:
        return Put(ComplementFormula(ReadDouble(memory_, *address)), out);
    case Form::LapTime:
        // The clock is kept for now(); the lap start comes from the setup, that is, from the
        // previous records.
        now_ = ReadSingle(memory_, *address, 4);
        return Put(LapTime(now_, setup_.lapStartTime), out);
    case Form::TextToNul:
        // field.count gives the byte length of the text read.
        return Put(CutAtNul(ReadString(memory_, *address, field.count)), out);
    case Form::TextToBackslash:
        return Put(CutAtBackslash(ReadString(memory_, *address, field.count)), out);
    case Form::PathName:
        return Put(PathName(ReadString(memory_, *address, field.count)), out);
    }
    return false;
}

}  // namespace trelvo::readers
