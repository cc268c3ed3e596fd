/*
 * Fakes for the three things LoggerShell is built from: the game platform, the event sink and the
 * record builder. FakePlatform answers window and process lookups from two flags and logs every
 * call it gets. RecordingEvents keeps each notice the shell raises. CountingBuilder writes a
 * numbered record, an error text, or nothing at each build. Tests flip the flags and the builder
 * mode between ticks, then check the logs.
 */
#pragma once
// A scripted game platform, a recording control and a builder that counts.
#include <string>
#include <vector>

#include "readers/control/logger_shell.h"

namespace trelvo::readers::test {

class NoMemory : public MemoryReader {
public:
    // Every read reports zero bytes read.
    size_t Read(uint32_t, void*, size_t) override { return 0; }
};

class FakePlatform : public GamePlatform {
public:
    bool windowPresent = false;
    bool openFails = false;
    // The only window FindGameWindow returns, and the only one that WindowProcessId maps to
    // kProcessId.
    static constexpr uintptr_t kWindow = 0x1234;
    static constexpr uint32_t kProcessId = 4242;

    std::vector<std::string> titlesLookedFor;
    std::vector<uint32_t> opened;     // process ids asked for
    std::vector<uintptr_t> handles;   // handles handed out
    std::vector<uintptr_t> closed;
    std::vector<uintptr_t> readThrough;

    uintptr_t FindGameWindow(const char* title) override {
        titlesLookedFor.push_back(title);
        return windowPresent ? kWindow : 0;
    }
    uint32_t WindowProcessId(uintptr_t window) override { return window == kWindow ? kProcessId : 0; }
    uintptr_t OpenGameProcess(uint32_t processId) override {
        opened.push_back(processId);
        if (openFails) return 0;
        // Successful opens hand out 0x700, 0x704, 0x708 and so on, so a test can match a closed
        // handle to the open that produced it. A failed open adds nothing.
        handles.push_back(0x700 + handles.size() * 4);
        return handles.back();
    }
    void CloseGameProcess(uintptr_t process) override { closed.push_back(process); }
    // Logs the handle read through, 0 included, and returns the same NoMemory for any handle.
    MemoryReader& MemoryOf(uintptr_t process) override {
        readThrough.push_back(process);
        return memory_;
    }

private:
    NoMemory memory_;
};

struct RaisedEvent {
    std::wstring data;
    int32_t size;
    bool error;
};

class RecordingEvents : public ShellEvents {
public:
    std::vector<std::string> captions;
    std::vector<std::string> changed;
    std::vector<RaisedEvent> raised;
    bool timerEnabled = false;
    int32_t interval = 0;

    void CaptionChanged(const std::string& caption) override { captions.push_back(caption); }
    void TimerChanged(bool enabled, int32_t newInterval) override {
        // Keeps only the latest timer state and interval.
        timerEnabled = enabled;
        interval = newInterval;
    }
    void PropertyChanged(const char* name) override { changed.push_back(name); }
    void DataArrival(const std::wstring& data, int32_t size, bool error) override { raised.push_back({data, size, error}); }
};

// Builds "Driver\0<n>" for build n, or the error record when told to, or
// leaves the record as it was.
class CountingBuilder : public RecordBuilder {
public:
    enum class Next { Record, Error, Leave };
    Next next = Next::Record;
    int builds = 0;
    std::vector<std::wstring> gameVers;

    // Leave still counts the build but touches nothing in the record. Size is the wide-character
    // count: build 1 gives "Driver", a NUL and "1", which is 8.
    void BuildRecord(MemoryReader&, PendingRecord& record) override {
        ++builds;
        if (next == Next::Leave) return;
        if (next == Next::Error) {
            record.data = L"Memory read code returned an Error";
            record.error = true;
        } else {
            record.data = std::wstring(L"Driver") + L'\0' + std::to_wstring(builds);
        }
        record.size = int32_t(record.data.size());
    }
    void UseGameVer(const std::wstring& gameVer) override { gameVers.push_back(gameVer); }
};

}  // namespace trelvo::readers::test
