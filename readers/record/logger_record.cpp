/*
 * Turns numbers into locale text through OLE Automation VarBstrFrom calls and assembles records.
 * The writer starts from the player name, appends a NUL and then the text for each value, and
 * Finish copies the result into a PendingRecord. Error and empty records are built without a
 * writer.
 */
#include "readers/record/logger_record.h"

#include <oleauto.h>

namespace trelvo::readers {
namespace {

// Takes ownership of a BSTR that a VarBstrFrom call produced.
std::wstring FromBstr(HRESULT hr, BSTR text) {
    // A failed conversion gives an empty text, so the value still takes its NUL separator and the
    // positions of later values stay the same.
    if (FAILED(hr) || !text) return std::wstring();
    std::wstring result(text, SysStringLen(text));
    SysFreeString(text);
    return result;
}

}  // namespace

std::wstring IntegerText(int16_t value, LCID locale) {
    BSTR text = nullptr;
    HRESULT hr = VarBstrFromI2(value, locale, 0, &text);
    return FromBstr(hr, text);
}

std::wstring SingleText(float value, LCID locale) {
    BSTR text = nullptr;
    HRESULT hr = VarBstrFromR4(value, locale, 0, &text);
    return FromBstr(hr, text);
}

std::wstring DoubleText(double value, LCID locale) {
    BSTR text = nullptr;
    HRESULT hr = VarBstrFromR8(value, locale, 0, &text);
    return FromBstr(hr, text);
}

PendingRecord EmptyRecord() { return {}; }

PendingRecord ErrorRecord() {
    const std::wstring text = kErrorRecordText;
    // Size counts wide characters, and the third member marks the record as an error.
    return {text, int32_t(text.size()), true};
}

void LoggerRecordWriter::AddText(std::wstring_view text) {
    // The separator comes before each value. For example, name A with values 1 and 2 becomes A,
    // NUL, 1, NUL, 2.
    data_.push_back(L'\0');
    data_.append(text);
}

void LoggerRecordWriter::Finish(PendingRecord& record, bool closingNul) const {
    record.data = data_;
    if (closingNul) record.data.push_back(L'\0');
    // Size counts wide characters and includes the closing NUL when one is added.
    record.size = int32_t(record.data.size());
}

}  // namespace trelvo::readers
