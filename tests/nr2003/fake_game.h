#pragma once
// The game's side of the telemetry objects, written from the layout alone,
// for tests that run the client in this process.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/win_handle.h"

namespace trelvo::nr2003::test {

inline const char* const kNames[6] = {"@Papyrus@NR2003@Ring0", "@Papyrus@NR2003@Ring1", "@Papyrus@NR2003@Ring2",
                               "@Papyrus@NR2003@Ring3", "@Papyrus@NR2003@Data",  "@Papyrus@NR2003@Begun"};

inline bool EventExists(const char* name) { return UniqueHandle(OpenEventA(SYNCHRONIZE, FALSE, name)) ? true : false; }
inline bool SectionExists(const char* name) {
    return UniqueHandle(OpenFileMappingA(FILE_MAP_READ, FALSE, name)) ? true : false;
}
inline bool NothingExists() {
    for (int i = 0; i < 6; ++i)
        if (i == 4 ? SectionExists(kNames[i]) : EventExists(kNames[i])) return false;
    return true;
}

// The game's side, written from the layout alone.
class FakeGame {
public:
    // Creates the section before the client does, filled with stale bytes.
    void CreateStaleSection() {
        section_.reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x12000, kNames[4]));
        ASSERT_TRUE(section_);
        view_.reset(MapViewOfFile(section_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0x12000));
        ASSERT_TRUE(view_);
        std::memset(base(), 0x5A, 0x12000);
        base()[0x1008] = 1;
        base()[0x2008] = 1;
    }
    void Open() {
        for (int i = 0; i < 4; ++i) {
            events_[i].reset(OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, kNames[i]));
            ASSERT_TRUE(events_[i]) << kNames[i];
        }
        if (view_) return;
        section_.reset(OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, kNames[4]));
        ASSERT_TRUE(section_);
        view_.reset(MapViewOfFile(section_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0x12000));
        ASSERT_TRUE(view_);
    }
    uint8_t* base() { return static_cast<uint8_t*>(view_.get()); }
    uint32_t U32(uint32_t offset) {
        uint32_t v;
        std::memcpy(&v, base() + offset, 4);
        return v;
    }
    void SetU32(uint32_t offset, uint32_t v) { std::memcpy(base() + offset, &v, 4); }
    HANDLE event(int i) { return events_[i].get(); }

    // FromSimRing: the game writes at 0x2009 + write index, capacity 65527.
    void Send(const std::vector<uint8_t>& bytes) {
        uint32_t w = U32(0x2000), r = U32(0x2004);
        uint32_t used = w >= r ? w - r : w - r + 65527;
        ASSERT_LE(bytes.size(), 65526 - used) << "the fake game overfilled the ring";
        for (uint8_t b : bytes) {
            base()[0x2009 + w] = b;
            if (++w == 65527) w = 0;
        }
        SetU32(0x2000, w);
    }
    void SendMessage(uint8_t id, uint16_t length, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> m = {id, 0, uint8_t(length & 0xFF), uint8_t(length >> 8)};
        m.insert(m.end(), payload.begin(), payload.end());
        Send(m);
    }
    void SendMessage(uint8_t id, const std::vector<uint8_t>& payload) {
        SendMessage(id, uint16_t(payload.size()), payload);
    }
    uint32_t FromSimUnread() {
        uint32_t w = U32(0x2000), r = U32(0x2004);
        return w >= r ? w - r : w - r + 65527;
    }
    // ToSimRing: everything the client wrote and the game has not read.
    std::vector<uint8_t> TakeToSim() {
        std::vector<uint8_t> out;
        uint32_t w = U32(0x1000), r = U32(0x1004);
        while (r != w) {
            out.push_back(base()[0x1009 + r]);
            if (++r == 4087) r = 0;
        }
        SetU32(0x1004, r);
        return out;
    }

private:
    UniqueHandle section_;
    UniqueView view_;
    UniqueHandle events_[4];
};

// Pulsed events end up non-signalled whatever state they had before.
inline void Arm(HANDLE e) { SetEvent(e); }
inline bool WasPulsed(HANDLE e) { return WaitForSingleObject(e, 0) == WAIT_TIMEOUT; }

}  // namespace trelvo::nr2003::test
