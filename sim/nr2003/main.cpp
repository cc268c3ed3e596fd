// NR2003Sim.exe: the game's side of NASCAR Racing 2003's telemetry, driven
// by a script so that tests can play sequences against a client.
//
//   NR2003Sim.exe [--log FILE] [--script FILE] [COMMAND ; COMMAND ...]
//
// Commands (one per script line, or separated by ";" on the command line):
//   attach [ms]           wait for a client's Begun event, open its objects
//   commands N [ms]       read N commands from ToSimRing and log them
//   active 0|1            set or clear SimActiveFlag
//   sample [rpm=F] [gear=N] [count=N]
//                         message 4 (rpm), message 5 (gear), then 255
//   event ID [len=N]      an event message (payload N zero bytes, default 1)
//   message ID LEN        any message with LEN zero bytes of payload
//   header ID LEN         a header alone that claims LEN payload bytes
//   flag                  raise FromSimRing's flag
//   drain [ms]            wait until the client has read FromSimRing empty
//   detach [ms]           wait until ClientAttached is 0
//   status                log "status header=H client=C active=A"
//   wait-file PATH [ms]   wait until a file exists (a test's go-ahead)
//   sleep MS
// Every time in ms stretches by TRELVO_TIME_SCALE, as the tests' waits do.
// The log gets one line per observation ("attached header=3 client=1
// active=0", "request 4 5", "command2 0", "drained", "detached", ...).
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridges/nr2003/shared_ring.h"
#include "bridges/nr2003/telemetry_client.h"
#include "bridges/nr2003/telemetry_layout.h"
#include "common/win_handle.h"
#include "tests/support/time_scale.h"

using namespace trelvo;
using namespace trelvo::nr2003;

namespace {

// The default limit for every wait, before scaling, including the wait for room in the ring.
constexpr DWORD kDefaultWaitMs = 10000;
constexpr DWORD kPollMs = 5;

// An optional trailing time limit; the default stays when there is none.
void ReadMs(std::istringstream& args, DWORD& ms) {
    // Reading into v keeps a failed read, which can store 0, from changing ms. "attach" keeps
    // 10000 ms, and "attach 500" uses 500 ms.
    DWORD v;
    if (args >> v) ms = v;
}

// The simulator's side of the telemetry. Attach opens the client's objects. Every other command
// works through the mapped view and the two rings built on it.
class Game {
public:
    explicit Game(std::FILE* log) : log_(log) {}

    bool Run(const std::string& line);

private:
    void Log(const std::string& text) {
        std::fprintf(log_, "%s\n", text.c_str());
        std::fflush(log_);
    }
    // Where the tests stretch their waits, the game's times stretch with them.
    static DWORD Scaled(DWORD ms) { return ms * trelvo::test::TimeScale(); }
    // The condition is tested before any sleep, so one that is already true returns at once. With
    // ms 100 and a time scale of 3, it gives up after about 300 ms, checking every 5 ms.
    template <typename Cond>
    bool PollUntil(Cond cond, DWORD ms) {
        ms = Scaled(ms);
        DWORD start = GetTickCount();
        while (!cond()) {
            // The unsigned DWORD subtraction still gives the elapsed time when the tick count
            // wraps.
            if (GetTickCount() - start >= ms) return false;
            Sleep(kPollMs);
        }
        return true;
    }
    TelemetryHeader* Header() { return static_cast<TelemetryHeader*>(view_.get()); }
    // Acquire loads through atomic_ref, because these header bytes are shared with another process
    // through the view.
    uint8_t Load(uint8_t& b) { return std::atomic_ref<uint8_t>(b).load(std::memory_order_acquire); }

    bool Attach(DWORD ms);
    bool Commands(int count, DWORD ms);
    bool WriteMessage(uint8_t id, uint16_t length, const std::vector<uint8_t>& payload, bool pulse);
    // The header then claims exactly the payload's size.
    bool WriteMessage(uint8_t id, const std::vector<uint8_t>& payload, bool pulse) {
        return WriteMessage(id, uint16_t(payload.size()), payload, pulse);
    }
    bool Sample(std::istringstream& args);

    std::FILE* log_;
    ObjectNames names_{};
    UniqueHandle begun_;
    // Indexed by the kToSim and kFromSim event constants, in the order of names_.ring.
    UniqueHandle events_[4];
    UniqueHandle section_;
    UniqueView view_;
    SharedRing toSim_;
    SharedRing fromSim_;
};

bool Game::Attach(DWORD ms) {
    BuildObjectNames(names_, kSimulatorName, nullptr);
    // The client's Begun event only exists once the client has created it, so opening is retried
    // until it succeeds. The assignment keeps the handle that succeeded.
    if (!PollUntil([&] { return (begun_ = UniqueHandle(OpenEventA(SYNCHRONIZE, FALSE, names_.begun))) ? true : false; },
                   ms)) {
        Log("no-client");
        return false;
    }
    // Any one of the four ring events that is missing ends the attach.
    for (int i = 0; i < 4; ++i) {
        events_[i].reset(OpenEventA(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, names_.ring[i]));
        if (!events_[i]) {
            Log("cannot-open " + std::string(names_.ring[i]));
            return false;
        }
    }
    section_.reset(OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, names_.data));
    // The view is only mapped when the section opened, so the single view_ check below covers both
    // failures.
    if (section_) view_.reset(MapViewOfFile(section_.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kSectionSize));
    if (!view_) {
        Log("cannot-open " + std::string(names_.data));
        return false;
    }
    auto* base = static_cast<uint8_t*>(view_.get());
    // Both rings live inside the one view at fixed regions, each paired with its data event and
    // its flag event.
    toSim_.Attach(base + kToSimRegion, kToSimCapacity, 1, events_[kToSimDataEvent].get(),
                  events_[kToSimFlagEvent].get());
    fromSim_.Attach(base + kFromSimRegion, kFromSimCapacity, 1, events_[kFromSimDataEvent].get(),
                    events_[kFromSimFlagEvent].get());
    std::ostringstream s;
    s << "attached header=" << Header()->headerWord << " client=" << int(Load(Header()->clientAttached))
      << " active=" << int(Load(Header()->simActiveFlag));
    Log(s.str());
    return true;
}

bool Game::Commands(int count, DWORD ms) {
    for (int n = 0; n < count; ++n) {
        // The command byte is only peeked at, so it stays in the ring until its whole argument has
        // arrived.
        if (!PollUntil([&] { return toSim_.BytesAvailable() >= 1; }, ms)) {
            Log("no-command");
            return false;
        }
        uint8_t command = *toSim_.PeekAt(0);
        // A request carries one mask byte per message id, and commands 2 and 0 carry one byte
        // each. Any other byte gets -1.
        int32_t argumentBytes = command == kRequestMessagesCommand ? kMessageIdCount
                                : command == kCommand2 || command == kCommand0 ? 1
                                                                               : -1;
        // An unknown byte is dropped on its own and still counts as one of the N commands.
        if (argumentBytes < 0) {
            toSim_.Skip(1);
            Log("unknown " + std::to_string(command));
            continue;
        }
        // Nothing is consumed until the byte and its argument are all present, so a command
        // written halfway is never split.
        if (!PollUntil([&] { return toSim_.BytesAvailable() >= 1 + argumentBytes; }, ms)) {
            Log("incomplete-command " + std::to_string(command));
            return false;
        }
        toSim_.Skip(1);
        std::vector<uint8_t> argument(static_cast<size_t>(argumentBytes));
        toSim_.Read(argument.data(), argumentBytes);
        std::ostringstream s;
        if (command == kRequestMessagesCommand) {
            s << "request";
            // A mask of 1 lists the id and 0 leaves it out. With 1s at ids 4 and 5 the line reads
            // "request 4 5".
            for (int id = 0; id < kMessageIdCount; ++id)
                if (argument[size_t(id)] == 1) s << ' ' << id;
                else if (argument[size_t(id)] != 0) s << " bad-mask-byte@" << id;
        } else {
            s << (command == kCommand2 ? "command2 " : "command0 ") << int(argument[0]);
        }
        Log(s.str());
    }
    return true;
}

bool Game::WriteMessage(uint8_t id, uint16_t length, const std::vector<uint8_t>& payload, bool pulse) {
    // The wait is for header and payload together, so a message is never written into the ring
    // only in part.
    const int32_t whole = int32_t(sizeof(MessageHeader) + payload.size());
    if (!PollUntil([&] { return fromSim_.BytesFree() >= whole; }, kDefaultWaitMs)) {
        Log("ring-full");
        return false;
    }
    // The claimed length may differ from the payload size, which is how the header command claims
    // bytes it never sends.
    MessageHeader header{id, 0, length};
    // The header never signals. Only the payload write may pulse, so the client is woken once,
    // after the whole message is in the ring.
    fromSim_.Write(sizeof header, &header, false);
    fromSim_.Write(int32_t(payload.size()), payload.data(), pulse);
    // With an empty payload, as the end-of-sample marker and the header command send, the data
    // event is pulsed here directly.
    if (payload.empty() && pulse) PulseEvent(events_[kFromSimDataEvent].get());
    return true;
}

bool Game::Sample(std::istringstream& args) {
    bool hasRpm = false, hasGear = false;
    float rpm = 0;
    int32_t gear = 0;
    int count = 1;
    std::string word;
    while (args >> word) {
        if (word.rfind("rpm=", 0) == 0) hasRpm = true, rpm = std::stof(word.substr(4));
        else if (word.rfind("gear=", 0) == 0) hasGear = true, gear = std::stoi(word.substr(5));
        else if (word.rfind("count=", 0) == 0) count = std::stoi(word.substr(6));
    }
    // Only the fields that were given are sent. "sample rpm=5000 gear=3 count=2" writes 4, 5, 255,
    // 4, 5, 255 and pulses twice, once per 255.
    for (int n = 0; n < count; ++n) {
        if (hasRpm) {
            std::vector<uint8_t> engine(12, 0);
            std::memcpy(engine.data() + kEngineSpeedOffset, &rpm, sizeof rpm);
            if (!WriteMessage(uint8_t(kEngineMessage), engine, false)) return false;
        }
        if (hasGear) {
            std::vector<uint8_t> drive(20, 0);
            std::memcpy(drive.data() + kGearOffset, &gear, sizeof gear);
            if (!WriteMessage(uint8_t(kDriveMessage), drive, false)) return false;
        }
        if (!WriteMessage(uint8_t(kEndOfSample), {}, true)) return false;
    }
    return true;
}

bool Game::Run(const std::string& line) {
    std::istringstream args(line);
    std::string verb;
    // Blank lines and "#" comments succeed and do nothing; >> only ever yields a non-empty verb,
    // so reading verb[0] is in range.
    if (!(args >> verb) || verb[0] == '#') return true;
    DWORD ms = kDefaultWaitMs;
    if (verb == "attach") {
        ReadMs(args, ms);
        return Attach(ms);
    }
    // Every command below needs the mapped view. Before an attach they log "not-attached" and stop
    // the run.
    if (!view_) {
        Log("not-attached " + verb);
        return false;
    }
    if (verb == "commands") {
        int count = 0;
        args >> count;
        ReadMs(args, ms);
        return Commands(count, ms);
    }
    if (verb == "active") {
        int on = 0;
        args >> on;
        // The release store publishes the new value of SimActiveFlag to the client process.
        std::atomic_ref<uint8_t>(Header()->simActiveFlag).store(uint8_t(on), std::memory_order_release);
        return true;
    }
    if (verb == "sample") return Sample(args);
    if (verb == "event" || verb == "message") {
        // An event defaults to 1 byte of payload. message reads its length as the next word, and
        // len= overrides either. "event 7 len=3" sends id 7 with three zero bytes.
        int id = 0, length = 1;
        std::string word;
        args >> id;
        if (verb == "message") args >> length;
        while (args >> word)
            if (word.rfind("len=", 0) == 0) length = std::stoi(word.substr(4));
        // The id is cut to one byte, so 256 is sent as 0.
        return WriteMessage(uint8_t(id), std::vector<uint8_t>(size_t(length), 0), true);
    }
    if (verb == "header") {
        int id = 0, length = 0;
        args >> id >> length;
        // Only the header enters the ring, yet it claims length bytes of payload.
        return WriteMessage(uint8_t(id), uint16_t(length), {}, true);
    }
    if (verb == "flag") {
        fromSim_.RaiseFlag();
        return true;
    }
    if (verb == "drain") {
        ReadMs(args, ms);
        // The ring is empty once the client has read everything written so far.
        bool ok = PollUntil([&] { return fromSim_.BytesAvailable() == 0; }, ms);
        Log(ok ? "drained" : "not-drained");
        return ok;
    }
    if (verb == "detach") {
        ReadMs(args, ms);
        bool ok = PollUntil([&] { return Load(Header()->clientAttached) == 0; }, ms);
        Log(ok ? "detached" : "still-attached");
        return ok;
    }
    if (verb == "status") {
        std::ostringstream s;
        s << "status header=" << Header()->headerWord << " client=" << int(Load(Header()->clientAttached))
          << " active=" << int(Load(Header()->simActiveFlag));
        Log(s.str());
        return true;
    }
    if (verb == "wait-file") {
        std::string path;
        args >> path;
        ReadMs(args, ms);
        // The attributes can be read only once the path exists, whether it is a file or a
        // directory.
        bool ok = PollUntil([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }, ms);
        Log(ok ? "go" : "no-go");
        return ok;
    }
    if (verb == "sleep") {
        args >> ms;
        Sleep(Scaled(ms));
        return true;
    }
    // An unknown verb fails, which ends the run.
    Log("unknown-command " + verb);
    return false;
}

// ";", CR and LF all end a command, and empty pieces are kept, which Run treats as no-ops.
// "attach; status" gives "attach" and " status".
std::vector<std::string> SplitCommands(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == ';' || c == '\n' || c == '\r') {
            lines.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    lines.push_back(current);
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* log = stdout;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--log" && i + 1 < argc) {
            // Binary mode writes "\n" as it is, with no CR added.
            log = std::fopen(argv[++i], "wb");
            if (!log) return 2;
        } else if (a == "--script" && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            std::ostringstream s;
            s << in.rdbuf();
            // A newline after each script file keeps its last line from running into the words
            // that follow. Bare words are joined with spaces, so "attach 500 ; status" given as
            // separate arguments becomes one text.
            script += s.str() + "\n";
        } else {
            script += a + " ";
        }
    }
    Game game(log);
    // The first command that fails ends the program with 1, and the commands after it are not run.
    for (const std::string& line : SplitCommands(script))
        if (!game.Run(line)) return 1;
    return 0;
}
