#pragma once
// The client side of NASCAR Racing 2003's telemetry: it creates the game's
// named objects, sends commands through `ToSimRing` and gathers the game's
// messages from `FromSimRing` into a `MessageTable`, one sample at a time.
#include <windows.h>

#include <cstdint>

#include "bridges/nr2003/shared_ring.h"
#include "bridges/nr2003/telemetry_layout.h"
#include "common/win_handle.h"

namespace trelvo::nr2003 {

struct ObjectNames {
    char ring[4][kObjectNameLength];
    char data[kObjectNameLength];
    char begun[kObjectNameLength];
};
// "@Papyrus@<sim>@[<suffix>@]<part>"; a null or empty suffix adds nothing.
void BuildObjectNames(ObjectNames& names, const char* simulatorName, const char* suffix);

struct MessageSlot {
    uint8_t valid = 0;
    uint16_t length = 0;
    uint16_t capacity = 0;
    uint8_t* buffer = nullptr;
};

struct SlotCapacity {
    uint8_t id;
    uint16_t capacity;
};
// The largest payload this client accepts per id; every other id gets none.
inline constexpr SlotCapacity kSlotCapacities[] = {
    {0, 20},    {1, 76},    {2, 64},   {3, 64},  {4, 12},  {5, 20},   {64, 25},  {65, 2112}, {128, 165},
    {129, 1},   {130, 1},   {131, 196}, {132, 40}, {133, 112}, {134, 4}, {135, 32}, {136, 20}, {137, 1204}};
constexpr size_t PayloadStoreSize() {
    size_t total = 0;
    for (const auto& c : kSlotCapacities) total += c.capacity;
    return total;
}

class TelemetryClient {
public:
    using WaitFunction = DWORD(WINAPI*)(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);

    explicit TelemetryClient(WaitFunction wait = &WaitForMultipleObjects);
    ~TelemetryClient();
    TelemetryClient(const TelemetryClient&) = delete;
    TelemetryClient& operator=(const TelemetryClient&) = delete;

    bool OpenTelemetry(const char* simulatorName, const char* suffix);
    void CloseTelemetry();
    bool IsTelemetryOpen() const { return bool(begun_); }
    uint8_t IsSimActive() const;

    bool RequestMessages(int32_t count, const int32_t* ids);
    bool SendCommand2(uint8_t argument) { return SendCommand(kCommand2, argument); }
    bool SendCommand0(uint8_t argument) { return SendCommand(kCommand0, argument); }

    // True when a sample ended; false with *id an event id when an event
    // message arrived, false with 127 when nothing complete came in time or
    // a header of a message too long for the ring was dropped.
    bool GetNextMessage(uint32_t* id, int32_t timeLimitMs);
    // The last GetNextMessage ended on a wait that failed rather than timed
    // out: the next one would fail at once too.
    bool WaitFailed() const { return waitFailed_; }
    const uint8_t* GetMessageData(uint32_t id) const;
    uint16_t GetMessageSize(uint32_t id) const;
    void ClearSampleMessages();

    uint8_t IsFromSimFlagSet() const { return fromSim_.IsFlagSet(); }
    void ClearFromSimFlag() { fromSim_.ClearFlag(); }
    void RaiseToSimFlag() { toSim_.RaiseFlag(); }
    uint8_t IsToSimFlagSet() const { return toSim_.IsFlagSet(); }

    const ObjectNames& names() const { return names_; }

private:
    void ResetMessageTable();
    void ClearMessage(uint32_t id);
    bool PeekMessageHeader(MessageHeader& header, const SharedRing& ring) const;
    bool SendCommand(uint8_t command, uint8_t argument);
    void ReleaseConnection();
    TelemetryHeader* Header() const { return static_cast<TelemetryHeader*>(view_.get()); }

    WaitFunction wait_;
    ObjectNames names_{};
    UniqueHandle begun_;
    UniqueHandle ringEvents_[4];
    UniqueHandle section_;
    UniqueView view_;
    SharedRing toSim_;
    SharedRing fromSim_;
    MessageSlot slots_[kMessageIdCount];
    uint8_t payloadStore_[PayloadStoreSize()];
    bool waitFailed_ = false;
};

}  // namespace trelvo::nr2003
