#pragma once
// LoggerRecord: the player name, then one NUL character before each value's
// text; numbers in the platform's text form for a locale.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "readers/core/record_builder.h"

namespace trelvo::readers {

inline constexpr wchar_t kErrorRecordText[] = L"Memory read code returned an Error";

// VarBstrFromI2, VarBstrFromR4 and VarBstrFromR8 for locale; the controls
// pass LOCALE_USER_DEFAULT, the host reads the numbers back with it.
std::wstring IntegerText(int16_t value, LCID locale);
std::wstring SingleText(float value, LCID locale);
std::wstring DoubleText(double value, LCID locale);

PendingRecord EmptyRecord();
PendingRecord ErrorRecord();

class LoggerRecordWriter {
public:
    LoggerRecordWriter(std::wstring_view playerName, LCID locale) : data_(playerName), locale_(locale) {}

    void AddText(std::wstring_view text);
    void AddInteger(int16_t value) { AddText(IntegerText(value, locale_)); }
    void AddSingle(float value) { AddText(SingleText(value, locale_)); }
    void AddDouble(double value) { AddText(DoubleText(value, locale_)); }

    // Replaces Data and Size with the full record and leaves Error alone;
    // closingNul adds the NUL that GtrLogger and GtlLogger put after their
    // last value.
    void Finish(PendingRecord& record, bool closingNul) const;

private:
    std::wstring data_;
    LCID locale_;
};

}  // namespace trelvo::readers
