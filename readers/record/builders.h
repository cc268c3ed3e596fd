#pragma once
// The record builder of each reader control. The controls pass the user's
// default locale, in which the host reads the numbers back.
#include <windows.h>

#include <memory>

#include "readers/core/record_builder.h"

namespace trelvo::readers {

std::unique_ptr<RecordBuilder> CreateGtr2RecordBuilder(LCID locale = LOCALE_USER_DEFAULT);  // GameVer "1.1.0.0" to begin with
std::unique_ptr<RecordBuilder> CreateGtrRecordBuilder(LCID locale = LOCALE_USER_DEFAULT);
std::unique_ptr<RecordBuilder> CreateGtlRecordBuilder(LCID locale = LOCALE_USER_DEFAULT);

}  // namespace trelvo::readers
