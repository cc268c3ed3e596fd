/*
 * Connects to the game's telemetry objects and reassembles its messages. OpenTelemetry creates the
 * four ring events and a page-file section with its view, writes the shared header, attaches both
 * rings at fixed offsets and creates Begun last. GetNextMessage moves framed messages from the
 * from-sim ring into per-id slots whose buffers are carved from one store, and it returns at each
 * sample end or event. ClearSampleMessages must run between samples so that absent messages read
 * as null. Commands go to the to-sim ring only after its free space is checked.
 */
#include "bridges/nr2003/telemetry_client.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace trelvo::nr2003 {
namespace {

// snprintf truncates at 127 characters. With NR2003 and no suffix, the first ring name is
// "@Papyrus@NR2003@Ring0".
void BuildName(char (&out)[kObjectNameLength], const char* simulatorName, const char* suffix, const char* part) {
    if (suffix && *suffix)
        std::snprintf(out, sizeof out, "@Papyrus@%s@%s@%s", simulatorName, suffix, part);
    else
        std::snprintf(out, sizeof out, "@Papyrus@%s@%s", simulatorName, part);
}

constexpr int32_t kCommandRoom = 3;       // fewer free elements than this: a command is not sent
// 256 is the request's own size: one command byte and 255 mask bytes.
constexpr int32_t kRequestRoomAbove = 256;  // the request needs more free elements than this

}  // namespace

void BuildObjectNames(ObjectNames& names, const char* simulatorName, const char* suffix) {
    for (int i = 0; i < 4; ++i) BuildName(names.ring[i], simulatorName, suffix, kRingEventParts[i]);
    BuildName(names.data, simulatorName, suffix, kDataPart);
    BuildName(names.begun, simulatorName, suffix, kBegunPart);
}

TelemetryClient::TelemetryClient(WaitFunction wait) : wait_(wait) { ResetMessageTable(); }

TelemetryClient::~TelemetryClient() { ReleaseConnection(); }

void TelemetryClient::ResetMessageTable() {
    for (auto& slot : slots_) slot = MessageSlot{};
    uint8_t* next = payloadStore_;
    // Listed ids take consecutive buffers in list order: id 0 gets bytes 0 to 19, and id 1 gets
    // bytes 20 to 95. Unlisted ids keep capacity 0 and no buffer, so any payload for them is
    // skipped.
    for (const auto& c : kSlotCapacities) {
        slots_[c.id].capacity = c.capacity;
        slots_[c.id].buffer = next;
        next += c.capacity;
    }
    std::memset(payloadStore_, 0, sizeof payloadStore_);
}

bool TelemetryClient::OpenTelemetry(const char* simulatorName, const char* suffix) {
    BuildObjectNames(names_, simulatorName, suffix);
    ResetMessageTable();

    // Another client holds the objects when the first event already exists.
    if (UniqueHandle existing{OpenEventA(SYNCHRONIZE, FALSE, names_.ring[0])}) return false;

    // Each failure leaves the owners of what was created to close it on return.
    UniqueHandle events[4];
    for (int i = 0; i < 4; ++i) {
        events[i].reset(CreateEventA(nullptr, FALSE, FALSE, names_.ring[i]));
        if (!events[i]) return false;
    }
    UniqueHandle section{
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSectionSize, names_.data)};
    if (!section) return false;
    UniqueView view{MapViewOfFile(section.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kSectionSize)};
    if (!view) return false;

    auto* header = static_cast<TelemetryHeader*>(view.get());
    header->headerWord = 0;
    header->clientAttached = 0;
    header->simActiveFlag = 0;
    header->headerWord = kOpenHeaderWord;
    header->clientAttached = 1;

    auto* base = static_cast<uint8_t*>(view.get());
    fromSim_.Attach(base + kFromSimRegion, kFromSimCapacity, 1, events[kFromSimDataEvent].get(),
                    events[kFromSimFlagEvent].get());
    toSim_.Attach(base + kToSimRegion, kToSimCapacity, 1, events[kToSimDataEvent].get(),
                  events[kToSimFlagEvent].get());
    fromSim_.ResetIndices();
    toSim_.ResetIndices();

    // Begun is made last: the game takes it as the sign that all is in place.
    UniqueHandle begun{CreateEventA(nullptr, TRUE, TRUE, names_.begun)};
    if (!begun) {
        // The view is unmapped when this function returns, so the rings must not keep pointers
        // into it.
        fromSim_.Detach();
        toSim_.Detach();
        return false;
    }
    // Ownership moves to the members only here, so a failed open leaves the client holding
    // nothing.
    for (int i = 0; i < 4; ++i) ringEvents_[i] = std::move(events[i]);
    section_ = std::move(section);
    view_ = std::move(view);
    begun_ = std::move(begun);
    return true;
}

void TelemetryClient::CloseTelemetry() {
    // Cleared while the view is still mapped; after ReleaseConnection there is nothing to write
    // through.
    if (view_) std::atomic_ref<uint8_t>(Header()->clientAttached).store(0, std::memory_order_release);
    ReleaseConnection();
}

void TelemetryClient::ReleaseConnection() {
    begun_.reset();
    for (auto& e : ringEvents_) e.reset();
    section_.reset();
    view_.reset();
    toSim_.Detach();
    fromSim_.Detach();
}

uint8_t TelemetryClient::IsSimActive() const {
    if (!view_) return 0;
    return std::atomic_ref<uint8_t>(Header()->simActiveFlag).load(std::memory_order_acquire);
}

bool TelemetryClient::SendCommand(uint8_t command, uint8_t argument) {
    if (toSim_.BytesFree() < kCommandRoom) return false;
    toSim_.Write(1, &command, false);
    // Only the argument pulses, so a waiter woken by the pulse finds both bytes in the ring.
    toSim_.Write(1, &argument, true);
    return true;
}

bool TelemetryClient::RequestMessages(int32_t count, const int32_t* ids) {
    if (toSim_.BytesFree() <= kRequestRoomAbove) return false;
    uint8_t mask[kMessageIdCount] = {};
    // Ids outside 0 to 254 and the no-message id 127 are ignored, and duplicates set the same
    // byte.
    for (int32_t i = 0; ids && i < count; ++i)
        if (ids[i] >= 0 && ids[i] < kMessageIdCount && uint32_t(ids[i]) != kNoMessage) mask[ids[i]] = 1;
    uint8_t command = kRequestMessagesCommand;
    toSim_.Write(1, &command, false);
    toSim_.Write(kMessageIdCount, mask, true);
    return true;
}

bool TelemetryClient::PeekMessageHeader(MessageHeader& header, const SharedRing& ring) const {
    if (ring.BytesAvailable() < int32_t(sizeof header)) return false;
    auto* out = reinterpret_cast<uint8_t*>(&header);
    const uint8_t* at = ring.PeekAt(0);
    // A header may straddle the ring's end, so it is copied with wrap; nothing is consumed.
    CopyCircular(out, out, sizeof header, at, ring.data(), ring.capacity(), sizeof header);
    return true;
}

bool TelemetryClient::GetNextMessage(uint32_t* id, int32_t timeLimitMs) {
    // A negative limit waits without end, and 0 only drains what is already queued. Each wait gets
    // the full limit again after a wake.
    const DWORD remaining = timeLimitMs < 0 ? INFINITE : DWORD(timeLimitMs);
    waitFailed_ = false;
    for (;;) {
        *id = kNoMessage;
        MessageHeader header;
        while (PeekMessageHeader(header, fromSim_)) {
            if (header.id == kEndOfSample) {
                fromSim_.Skip(sizeof header);
                return true;
            }
            const int32_t whole = int32_t(header.length) + int32_t(sizeof header);
            // The game can never write this whole, so it is no header:
            // dropping the length it claims would drop good traffic and the
            // framing with it. Only these 4 bytes go.
            if (whole > fromSim_.capacity() - 1) {
                fromSim_.Skip(sizeof header);
                return false;
            }
            // An incomplete message stays queued until more arrives; for example, id 4 with length
            // 12 needs 16 bytes.
            if (fromSim_.BytesAvailable() < whole) break;
            // header.id is a byte and 255 has returned above, so the index is 0 to 254, inside the
            // slots.
            MessageSlot& slot = slots_[header.id];
            // A payload longer than its slot is skipped whole, header included: for example, id 4
            // with length 20 against capacity 12.
            if (header.length > slot.capacity) {
                fromSim_.Skip(whole);
                continue;
            }
            fromSim_.Skip(sizeof header);
            // A zero-length message leaves the slot as it was.
            if (header.length > 0) {
                fromSim_.Read(slot.buffer, header.length);
                slot.length = header.length;
                slot.valid = 1;
            }
            // Ids 128 and up return one at a time, while lower ids collect until the sample ends.
            if (header.id >= kFirstEventMessage) {
                *id = header.id;
                return false;
            }
        }
        if (remaining == 0) return false;
        const HANDLE events[2] = {ringEvents_[kFromSimDataEvent].get(), ringEvents_[kFromSimFlagEvent].get()};
        const DWORD woke = wait_(2, events, FALSE, remaining);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_OBJECT_0 + 1) continue;
        // A timeout is not a failure; WAIT_FAILED or any other result is.
        waitFailed_ = woke != WAIT_TIMEOUT;
        return false;
    }
}

const uint8_t* TelemetryClient::GetMessageData(uint32_t id) const {
    if (id >= uint32_t(kMessageIdCount) || !slots_[id].valid) return nullptr;
    return slots_[id].buffer;
}

uint16_t TelemetryClient::GetMessageSize(uint32_t id) const {
    if (id >= uint32_t(kMessageIdCount) || !slots_[id].valid) return 0;
    return slots_[id].length;
}

void TelemetryClient::ClearMessage(uint32_t id) {
    MessageSlot& slot = slots_[id];
    slot.valid = 0;
    if (slot.capacity > 0) std::memset(slot.buffer, 0, slot.capacity);
}

void TelemetryClient::ClearSampleMessages() {
    // Only ids 0 to 126 are cleared; event slots keep their data and validity.
    for (uint32_t id = 0; id < kNoMessage; ++id) ClearMessage(id);
}

}  // namespace trelvo::nr2003
