// The shared ring over a region in this process's memory: counts, wrap,
// peeking, pulses and the flag, checked against the raw region bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "bridges/nr2003/shared_ring.h"
#include "common/win_handle.h"

namespace trelvo::nr2003 {
namespace {

// A region as the other process sees it: indices, flag, then the data.
struct Region {
    // Everything past the header starts as 0xEE, and 16 spare bytes follow the data area, so a
    // write past the end or any copy at all changes an 0xEE byte. The header (write index at 0,
    // read index at 4, flag byte at 8) starts zeroed.
    explicit Region(int32_t capacity) : bytes(kRingDataOffset + size_t(capacity) + 16, 0xEE) {
        std::memset(bytes.data(), 0, kRingDataOffset);
    }
    uint8_t* base() { return bytes.data(); }
    uint32_t writeIndex() { uint32_t v; std::memcpy(&v, base(), 4); return v; }
    uint32_t readIndex() { uint32_t v; std::memcpy(&v, base() + 4, 4); return v; }
    void SetIndices(uint32_t w, uint32_t r) {
        std::memcpy(base(), &w, 4);
        std::memcpy(base() + 4, &r, 4);
    }
    uint8_t* data() { return base() + kRingDataOffset; }
    std::vector<uint8_t> bytes;
};

// Returns n consecutive byte values starting at first and wrapping past 255; Bytes(10, 100) is 100
// to 109.
std::vector<uint8_t> Bytes(int n, uint8_t first = 1) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// One slot always stays empty so that a full ring differs from an empty one: for w=2, r=5 and
// capacity 16, used is 2-5+16 = 13 and free is 16-1-13 = 2.
TEST(RingArithmetic, UsedAndFree) {
    struct Case {
        uint32_t w, r;
        int32_t capacity, used, free;
    } cases[] = {
        {0, 0, 16, 0, 15},  {15, 0, 16, 15, 0}, {5, 2, 16, 3, 12},
        {2, 5, 16, 13, 2},  {4, 5, 16, 15, 0},  {0, 15, 16, 1, 14},
        {0, 0, 4087, 0, 4086}, {0, 0, 65527, 0, 65526},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RingUsed(c.w, c.r, c.capacity), c.used) << c.w << "," << c.r;
        EXPECT_EQ(RingFree(c.w, c.r, c.capacity), c.free) << c.w << "," << c.r;
    }
}

TEST(RingArithmetic, CopyCircularWrapsOnEitherSide) {
    uint8_t area[8] = {};
    const auto src = Bytes(6);
    // The arguments are the destination cursor, start and size, then the source cursor, start and
    // size, then the count; six bytes written from slot 5 of 8 fill slots 5 to 7 and then 0 to 2.
    CopyCircular(area + 5, area, 8, src.data(), src.data(), 6, 6);  // 3 at the end, 3 at the start
    const uint8_t want[8] = {4, 5, 6, 0, 0, 1, 2, 3};
    EXPECT_EQ(0, std::memcmp(area, want, 8));

    uint8_t out[6] = {};
    // Reading back from slot 5 wraps on the source side and restores the original order.
    CopyCircular(out, out, 6, area + 5, area, 8, 6);
    EXPECT_EQ(0, std::memcmp(out, src.data(), 6));

    uint8_t untouched[4] = {9, 9, 9, 9};
    CopyCircular(untouched, untouched, 4, src.data(), src.data(), 6, 0);
    EXPECT_EQ(untouched[0], 9);
}

TEST(SharedRing, NewRingThenFillToCapacityLessOne) {
    // Capacity 2 is the smallest case, where a single element already fills the ring.
    for (int32_t capacity : {2, 16, 4087}) {
        Region region(capacity);
        region.SetIndices(123, 456);
        SharedRing ring;
        ring.Attach(region.base(), capacity, 1, nullptr, nullptr);
        // Zeroes the stale 123 and 456; Attach alone keeps the existing indices, which the wrap
        // test relies on.
        ring.ResetIndices();
        EXPECT_EQ(region.writeIndex(), 0u);
        EXPECT_EQ(region.readIndex(), 0u);
        EXPECT_EQ(ring.BytesAvailable(), 0);
        EXPECT_EQ(ring.BytesFree(), capacity - 1);

        const auto data = Bytes(capacity - 1);
        ring.Write(capacity - 1, data.data(), false);
        EXPECT_EQ(ring.BytesFree(), 0) << capacity;
        EXPECT_EQ(ring.BytesAvailable(), capacity - 1) << capacity;
        EXPECT_EQ(ring.WritePointer(), nullptr);
        EXPECT_EQ(0, std::memcmp(region.data(), data.data(), data.size()));
        EXPECT_EQ(region.bytes[kRingDataOffset + size_t(capacity)], 0xEE) << "wrote past the data area";
    }
}

TEST(SharedRing, WriteAndReadAcrossTheWrap) {
    constexpr int32_t capacity = 32;
    Region region(capacity);
    // Both indices start 4 slots before the end, so the 10-byte write puts 4 bytes in slots 28 to
    // 31 and 6 in slots 0 to 5, leaving the write index at 28+10-32 = 6.
    region.SetIndices(capacity - 4, capacity - 4);
    SharedRing ring;
    ring.Attach(region.base(), capacity, 1, nullptr, nullptr);

    const auto data = Bytes(10, 100);
    ring.Write(10, data.data(), false);
    EXPECT_EQ(region.writeIndex(), 6u);
    EXPECT_EQ(0, std::memcmp(region.data() + capacity - 4, data.data(), 4));
    EXPECT_EQ(0, std::memcmp(region.data(), data.data() + 4, 6));
    EXPECT_EQ(ring.BytesAvailable(), 10);

    std::vector<uint8_t> out(10);
    ring.Read(out.data(), 10);
    EXPECT_EQ(out, data);
    EXPECT_EQ(region.readIndex(), 6u);
    EXPECT_EQ(ring.BytesAvailable(), 0);
}

TEST(SharedRing, ElementsLargerThanOneByte) {
    constexpr int32_t capacity = 8;
    // Capacity counts elements, so 8 four-byte elements need 32 bytes of data area.
    Region region(capacity * 4);
    region.SetIndices(6, 6);
    SharedRing ring;
    ring.Attach(region.base(), capacity, 4, nullptr, nullptr);
    const uint32_t in[4] = {11, 22, 33, 44};
    ring.Write(4, in, false);
    // Elements 6, 7, 0 and 1 are written, so the index moves to 2, and BytesAvailable reports 4
    // because it counts elements, not bytes.
    EXPECT_EQ(region.writeIndex(), 2u);
    EXPECT_EQ(ring.BytesAvailable(), 4);
    uint32_t out[4] = {};
    ring.Read(out, 4);
    EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
}

TEST(SharedRing, SkipAndPeekAt) {
    constexpr int32_t capacity = 16;
    Region region(capacity);
    region.SetIndices(14, 14);
    SharedRing ring;
    ring.Attach(region.base(), capacity, 1, nullptr, nullptr);
    EXPECT_EQ(ring.PeekAt(0), nullptr) << "empty ring";
    EXPECT_EQ(ring.ReadPointer(), nullptr);

    const auto data = Bytes(5);
    ring.Write(5, data.data(), false);  // elements 14, 15, 0, 1, 2
    struct Case {
        int32_t offset;
        int element;  // -1: null
    } cases[] = {{0, 14}, {1, 15}, {2, 0}, {4, 2}, {5, -1}, {6, -1}, {-1, -1}};
    // Offsets from 0 up to one less than the unread count map through the wrap to data slots;
    // offsets of 5 and above, and negative offsets, give null.
    for (const auto& c : cases) {
        uint8_t* at = ring.PeekAt(c.offset);
        if (c.element < 0)
            EXPECT_EQ(at, nullptr) << c.offset;
        else
            EXPECT_EQ(at, region.data() + c.element) << c.offset;
    }
    EXPECT_EQ(ring.ReadPointer(), region.data() + 14);
    // Skipping 3 of the 5 unread elements moves the read index from 14 to 14+3-16 = 1, the slot
    // where Bytes(5) put the value 4.
    EXPECT_EQ(ring.Skip(3), 1u);
    EXPECT_EQ(region.readIndex(), 1u);
    EXPECT_EQ(*ring.PeekAt(0), 4);
    EXPECT_EQ(ring.Skip(0), 1u);
}

TEST(SharedRing, WritePointerAndCommitWrite) {
    constexpr int32_t capacity = 16;
    Region region(capacity);
    region.SetIndices(15, 15);
    SharedRing ring;
    ring.Attach(region.base(), capacity, 1, nullptr, nullptr);
    // The last slot of the area is the next one to write; committing one element there wraps the
    // write index from 16 to 0.
    ASSERT_EQ(ring.WritePointer(), region.data() + 15);
    *ring.WritePointer() = 77;
    ring.CommitWrite(1, false);
    EXPECT_EQ(region.writeIndex(), 0u);
    EXPECT_EQ(*ring.ReadPointer(), 77);
}

// A pulse sets and at once resets the event, so a signalled event that
// comes out of a write non-signalled was pulsed.
bool Pulsed(HANDLE manualResetEvent) { return WaitForSingleObject(manualResetEvent, 0) == WAIT_TIMEOUT; }

TEST(SharedRing, PulsesOnlyWhenAskedAndOnlyForCountsAboveZero) {
    struct Case {
        int32_t count;
        bool pulse;
        bool pulsed;
        uint32_t writeIndex;
    } cases[] = {{3, true, true, 3}, {3, false, false, 3}, {0, true, false, 0}, {-2, true, false, 0}};
    // Counts of zero or below copy nothing, leave the write index at 0 and do not pulse, even when
    // a pulse is asked for.
    for (const auto& c : cases) {
        // These manual-reset events start signalled, so Pulsed can tell whether Write pulsed them.
        UniqueHandle dataEvent{CreateEventA(nullptr, TRUE, TRUE, nullptr)};
        UniqueHandle flagEvent{CreateEventA(nullptr, TRUE, TRUE, nullptr)};
        Region region(16);
        SharedRing ring;
        ring.Attach(region.base(), 16, 1, dataEvent.get(), flagEvent.get());
        const auto data = Bytes(3);
        ring.Write(c.count, data.data(), c.pulse);
        EXPECT_EQ(Pulsed(dataEvent.get()), c.pulsed) << c.count << " " << c.pulse;
        EXPECT_FALSE(Pulsed(flagEvent.get())) << "the flag event belongs to the flag";
        EXPECT_EQ(region.writeIndex(), c.writeIndex);
        if (c.count <= 0) {
            EXPECT_EQ(region.data()[0], 0xEE) << "nothing copied";
        }
    }
}

TEST(SharedRing, PulseWithoutDataEventDoesNothingMore) {
    Region region(16);
    SharedRing ring;
    ring.Attach(region.base(), 16, 1, nullptr, nullptr);
    const auto data = Bytes(2);
    // With null events the requested pulse is skipped, while the write and the commit still
    // advance the index to 2+1 = 3.
    ring.Write(2, data.data(), true);
    ring.CommitWrite(1, true);
    EXPECT_EQ(region.writeIndex(), 3u);
}

TEST(SharedRing, FlagRaiseTestClear) {
    UniqueHandle flagEvent{CreateEventA(nullptr, TRUE, TRUE, nullptr)};
    Region region(16);
    SharedRing ring;
    ring.Attach(region.base(), 16, 1, nullptr, flagEvent.get());
    EXPECT_EQ(ring.IsFlagSet(), 0);
    ring.RaiseFlag();
    EXPECT_EQ(ring.IsFlagSet(), 1);
    // The flag lives in the header byte at offset 8, next to the two indices.
    EXPECT_EQ(region.bytes[8], 1);
    EXPECT_TRUE(Pulsed(flagEvent.get()));
    ring.ClearFlag();
    EXPECT_EQ(ring.IsFlagSet(), 0);
    EXPECT_EQ(region.bytes[8], 0);

    // A second ring on the same region with no flag event still sets the flag byte; there is just
    // no event to pulse.
    SharedRing noEvent;
    noEvent.Attach(region.base(), 16, 1, nullptr, nullptr);
    noEvent.RaiseFlag();
    EXPECT_EQ(noEvent.IsFlagSet(), 1);
}

TEST(SharedRing, DetachedRingDoesNothing) {
    uint8_t buffer[4] = {1, 2, 3, 4};
    // Covers a ring that was never attached and one detached after writing 2 bytes; in both cases
    // every call does nothing and queries give 0 or null.
    for (bool wasAttached : {false, true}) {
        Region region(16);
        SharedRing ring;
        if (wasAttached) {
            ring.Attach(region.base(), 16, 1, nullptr, nullptr);
            ring.Write(2, buffer, false);
            ring.Detach();
        }
        EXPECT_EQ(ring.BytesAvailable(), 0);
        EXPECT_EQ(ring.BytesFree(), 0);
        ring.Write(4, buffer, true);
        ring.Read(buffer, 4);
        EXPECT_EQ(ring.Skip(1), 0u);
        ring.CommitWrite(1, true);
        ring.RaiseFlag();
        ring.ClearFlag();
        EXPECT_EQ(ring.IsFlagSet(), 0);
        EXPECT_EQ(ring.PeekAt(0), nullptr);
        EXPECT_EQ(ring.WritePointer(), nullptr);
        EXPECT_EQ(ring.ReadPointer(), nullptr);
        EXPECT_EQ(buffer[0], 1) << "nothing read into the buffer";
        // The 2 bytes written before Detach stay in the region, so its write index remains 2.
        EXPECT_EQ(region.writeIndex(), wasAttached ? 2u : 0u);
    }
}

TEST(SharedRing, IndicesOutsideTheRingCountAsNothing) {
    Region region(16);
    SharedRing ring;
    ring.Attach(region.base(), 16, 1, nullptr, nullptr);
    // Indices at or past the capacity, including 0xFFFFFFFF, make the ring report neither data nor
    // space instead of a wrapped count.
    for (auto [w, r] : {std::pair<uint32_t, uint32_t>{16, 0}, {0, 40}, {0xFFFFFFFF, 3}}) {
        region.SetIndices(w, r);
        EXPECT_EQ(ring.BytesAvailable(), 0) << w << "," << r;
        EXPECT_EQ(ring.BytesFree(), 0) << w << "," << r;
        EXPECT_EQ(ring.PeekAt(0), nullptr);
    }
}

}  // namespace
}  // namespace trelvo::nr2003
