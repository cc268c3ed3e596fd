/*
 * Implements the shared ring: index arithmetic, a wrapping copy, and a descriptor that Attach
 * points at a region's 9-byte header and the data after it. Indices count elements, and an
 * element's byte position is its index times elementSize. Write and Read copy first and then
 * publish their index with a release store; every index load is an acquire. WritePointer with
 * CommitWrite, and ReadPointer with Skip, give the same steps without a copy.
 */
#include "bridges/nr2003/shared_ring.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace trelvo::nr2003 {

int32_t RingUsed(uint32_t writeIndex, uint32_t readIndex, int32_t capacity) {
    if (writeIndex >= readIndex) return int32_t(writeIndex - readIndex);
    // Capacity 10, write 2, read 7: 2 - 7 wraps in unsigned arithmetic, and adding 10 gives 5.
    return int32_t(writeIndex - readIndex + uint32_t(capacity));
}

int32_t RingFree(uint32_t writeIndex, uint32_t readIndex, int32_t capacity) {
    // Capacity 10, write 7, read 2: 2 - 7 + 10 - 1 = 4. Used 5 plus free 4 is 9, one short of the
    // capacity.
    if (writeIndex >= readIndex) return int32_t(readIndex - writeIndex + uint32_t(capacity) - 1);
    return int32_t(readIndex - writeIndex - 1);
}

void CopyCircular(uint8_t* dst, uint8_t* dstStart, int32_t dstSize, const uint8_t* src, const uint8_t* srcStart,
                  int32_t srcSize, int32_t count) {
    while (count > 0) {
        // Each chunk runs to the nearer area end or to the remaining count. With a source area of
        // 10, src at offset 8 and count 5, it copies 2, wraps src, then copies 3.
        ptrdiff_t chunk = std::min<ptrdiff_t>({dstStart + dstSize - dst, srcStart + srcSize - src, count});
        if (chunk <= 0) return;  // a position outside its area: nothing sound to copy
        std::memcpy(dst, src, size_t(chunk));
        count -= int32_t(chunk);
        if (count == 0) return;
        dst += chunk;
        src += chunk;
        if (dst == dstStart + dstSize) dst = dstStart;
        if (src == srcStart + srcSize) src = srcStart;
    }
}

SharedRing::~SharedRing() { Detach(); }

void SharedRing::Attach(void* region, int32_t capacity, int32_t elementSize, HANDLE dataEvent, HANDLE flagEvent) {
    auto* base = static_cast<uint8_t*>(region);
    capacity_ = capacity;
    elementSize_ = elementSize;
    dataEvent_ = dataEvent;
    flagEvent_ = flagEvent;
    data_ = base + kRingDataOffset;
    writeIndex_ = reinterpret_cast<uint32_t*>(base + offsetof(RingRegion, writeIndex));
    readIndex_ = reinterpret_cast<uint32_t*>(base + offsetof(RingRegion, readIndex));
    flag_ = base + offsetof(RingRegion, flag);
}

void SharedRing::Detach() {
    capacity_ = 0;
    elementSize_ = 0;
    dataEvent_ = nullptr;
    flagEvent_ = nullptr;
    data_ = nullptr;
    writeIndex_ = nullptr;
    readIndex_ = nullptr;
    // The view under the flag may be gone once the owner releases it.
    flag_ = nullptr;
}

void SharedRing::ResetIndices() {
    if (!writeIndex_) return;
    std::atomic_ref<uint32_t>(*writeIndex_).store(0, std::memory_order_release);
    std::atomic_ref<uint32_t>(*readIndex_).store(0, std::memory_order_release);
}

uint32_t SharedRing::LoadWrite() const {
    return std::atomic_ref<uint32_t>(*writeIndex_).load(std::memory_order_acquire);
}

uint32_t SharedRing::LoadRead() const {
    return std::atomic_ref<uint32_t>(*readIndex_).load(std::memory_order_acquire);
}

uint32_t SharedRing::Advance(uint32_t index, int32_t count) const {
    // A loop rather than one subtraction, so a count above the capacity still lands inside:
    // capacity 10, index 8, count 15 gives 23, then 13, then 3.
    uint32_t sum = index + uint32_t(count);
    while (capacity_ > 0 && sum >= uint32_t(capacity_)) sum -= uint32_t(capacity_);
    return sum;
}

// Counts elements, not bytes; the telemetry client attaches with element size 1, where the two
// agree.
int32_t SharedRing::BytesAvailable() const {
    if (!writeIndex_ || capacity_ <= 0) return 0;
    uint32_t w = LoadWrite(), r = LoadRead();
    // The other side stores one of these; one outside the ring is not trusted.
    if (w >= uint32_t(capacity_) || r >= uint32_t(capacity_)) return 0;
    return RingUsed(w, r, capacity_);
}

int32_t SharedRing::BytesFree() const {
    if (!writeIndex_ || capacity_ <= 0) return 0;
    uint32_t w = LoadWrite(), r = LoadRead();
    if (w >= uint32_t(capacity_) || r >= uint32_t(capacity_)) return 0;
    return RingFree(w, r, capacity_);
}

void SharedRing::Write(int32_t count, const void* source, bool pulse) {
    // Room is the caller's to check: Write copies and advances whatever BytesFree says.
    if (count <= 0 || !writeIndex_) return;
    uint32_t w = LoadWrite();
    if (w >= uint32_t(capacity_)) return;
    const auto* src = static_cast<const uint8_t*>(source);
    int32_t bytes = count * elementSize_;
    CopyCircular(data_ + w * uint32_t(elementSize_), data_, AreaSize(), src, src, bytes, bytes);
    // The index is published only after the data it covers.
    std::atomic_ref<uint32_t>(*writeIndex_).store(Advance(w, count), std::memory_order_release);
    if (pulse && dataEvent_) PulseEvent(dataEvent_);
}

void SharedRing::Read(void* destination, int32_t count) {
    if (count <= 0 || !readIndex_) return;
    uint32_t r = LoadRead();
    if (r >= uint32_t(capacity_)) return;
    auto* dst = static_cast<uint8_t*>(destination);
    int32_t bytes = count * elementSize_;
    // The ring side is a circular area starting at the read index's byte offset; the destination
    // is a plain run.
    CopyCircular(dst, dst, bytes, data_ + r * uint32_t(elementSize_), data_, AreaSize(), bytes);
    std::atomic_ref<uint32_t>(*readIndex_).store(Advance(r, count), std::memory_order_release);
}

// Returns the new read index, or the current one unchanged when count is not positive;
// availability is not checked.
uint32_t SharedRing::Skip(int32_t count) {
    if (!readIndex_) return 0;
    uint32_t r = LoadRead();
    if (count <= 0) return r;
    r = Advance(r, count);
    std::atomic_ref<uint32_t>(*readIndex_).store(r, std::memory_order_release);
    return r;
}

uint8_t* SharedRing::PeekAt(int32_t offset) const {
    if (offset < 0 || offset >= BytesAvailable()) return nullptr;
    uint32_t element = LoadRead() + uint32_t(offset);
    // One subtraction suffices: the offset is below BytesAvailable, which is 0 unless the read
    // index lies inside the ring.
    if (element >= uint32_t(capacity_)) element -= uint32_t(capacity_);
    return data_ + element * uint32_t(elementSize_);
}

void SharedRing::RaiseFlag() {
    if (!flag_) return;
    std::atomic_ref<uint8_t>(*flag_).store(1, std::memory_order_release);
    if (flagEvent_) PulseEvent(flagEvent_);
}

uint8_t SharedRing::IsFlagSet() const {
    if (!flag_) return 0;
    return std::atomic_ref<uint8_t>(*flag_).load(std::memory_order_acquire);
}

void SharedRing::ClearFlag() {
    if (!flag_) return;
    std::atomic_ref<uint8_t>(*flag_).store(0, std::memory_order_release);
}

// Only the element at the index is sure to be in place, since a longer run may reach the area's
// end. Follow the writes with CommitWrite.
uint8_t* SharedRing::WritePointer() const {
    if (BytesFree() < 1) return nullptr;
    return data_ + LoadWrite() * uint32_t(elementSize_);
}

void SharedRing::CommitWrite(int32_t count, bool pulse) {
    if (count <= 0 || !writeIndex_) return;
    uint32_t w = LoadWrite();
    std::atomic_ref<uint32_t>(*writeIndex_).store(Advance(w, count), std::memory_order_release);
    if (pulse && dataEvent_) PulseEvent(dataEvent_);
}

uint8_t* SharedRing::ReadPointer() const {
    if (BytesAvailable() < 1) return nullptr;
    return data_ + LoadRead() * uint32_t(elementSize_);
}

}  // namespace trelvo::nr2003
