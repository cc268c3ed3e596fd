#pragma once
// A single-producer, single-consumer ring whose indices, flag byte and data
// lie in memory shared with another process. The layout and the index rules
// are the other side's as much as ours.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace trelvo::nr2003 {

#pragma pack(push, 1)
struct RingRegion {
    uint32_t writeIndex;  // stored only by the producer
    uint32_t readIndex;   // stored only by the consumer
    uint8_t flag;         // 1 raised, 0 clear
    // the data area follows directly, with no alignment
};
#pragma pack(pop)
static_assert(offsetof(RingRegion, writeIndex) == 0);
static_assert(offsetof(RingRegion, readIndex) == 4);
static_assert(offsetof(RingRegion, flag) == 8);
inline constexpr size_t kRingDataOffset = 9;
static_assert(sizeof(RingRegion) == kRingDataOffset);

// Elements readable / writable for two indices of a ring of this capacity.
// One element is always kept free, so equal indices mean empty.
int32_t RingUsed(uint32_t writeIndex, uint32_t readIndex, int32_t capacity);
int32_t RingFree(uint32_t writeIndex, uint32_t readIndex, int32_t capacity);

// Copies count bytes from src to dst; each side lies inside a circular area
// and wraps to the area's start at its end. A plain run is an area that
// starts at the run and is exactly as long as the copy.
void CopyCircular(uint8_t* dst, uint8_t* dstStart, int32_t dstSize, const uint8_t* src, const uint8_t* srcStart,
                  int32_t srcSize, int32_t count);

class SharedRing {
public:
    SharedRing() = default;
    virtual ~SharedRing();

    // Fills the descriptor over a region (4-aligned: the indices are stored
    // atomically); the indices are left as they are. Events may be null.
    void Attach(void* region, int32_t capacity, int32_t elementSize, HANDLE dataEvent, HANDLE flagEvent);
    // Back to all fields zero; every operation is then harmless.
    void Detach();
    void ResetIndices();

    void Write(int32_t count, const void* source, bool pulse);
    void Read(void* destination, int32_t count);
    uint32_t Skip(int32_t count);
    uint8_t* PeekAt(int32_t offset) const;
    int32_t BytesAvailable() const;
    int32_t BytesFree() const;
    void RaiseFlag();
    uint8_t IsFlagSet() const;
    void ClearFlag();
    uint8_t* WritePointer() const;
    void CommitWrite(int32_t count, bool pulse);
    uint8_t* ReadPointer() const;

    int32_t capacity() const { return capacity_; }
    uint8_t* data() const { return data_; }

private:
    uint32_t LoadWrite() const;
    uint32_t LoadRead() const;
    uint32_t Advance(uint32_t index, int32_t count) const;
    int32_t AreaSize() const { return capacity_ * elementSize_; }

    int32_t capacity_ = 0;
    int32_t elementSize_ = 0;
    HANDLE dataEvent_ = nullptr;
    HANDLE flagEvent_ = nullptr;
    uint8_t* data_ = nullptr;
    uint32_t* writeIndex_ = nullptr;
    uint32_t* readIndex_ = nullptr;
    uint8_t* flag_ = nullptr;
};

}  // namespace trelvo::nr2003
