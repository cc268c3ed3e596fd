#pragma once
// What a reader control's tick hands to its game's record builder, and what
// the builder leaves for the tick to raise with DataArrival.
#include <cstdint>
#include <string>

#include "readers/core/memory_reader.h"

namespace trelvo::readers {

// The control's pending Data, Size and Error.
struct PendingRecord {
    std::wstring data;  // may hold NUL characters: the field separators
    int32_t size = 0;   // characters of data
    bool error = false;
};

class RecordBuilder {
public:
    virtual ~RecordBuilder() = default;
    // One attached tick: fills (or, where the game's rules say so, leaves)
    // the pending record from the game's memory.
    virtual void BuildRecord(MemoryReader& memory, PendingRecord& record) = 0;
    // Gtr2Logger only: the control has accepted a new GameVer ("1.0.0.0" or
    // "1.1.0.0") and the builder rebuilds its address table for it.
    virtual void UseGameVer(const std::wstring& gameVer) {}
};

}  // namespace trelvo::readers
