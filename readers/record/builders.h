#pragma once
// The record builder of each reader control.
#include <memory>

#include "readers/core/record_builder.h"

namespace trelvo::readers {

std::unique_ptr<RecordBuilder> CreateGtr2RecordBuilder();  // GameVer "1.1.0.0" to begin with
std::unique_ptr<RecordBuilder> CreateGtrRecordBuilder();
std::unique_ptr<RecordBuilder> CreateGtlRecordBuilder();

}  // namespace trelvo::readers
