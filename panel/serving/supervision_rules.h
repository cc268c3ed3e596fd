#pragma once
// What one supervision tick decides, given which watched games run and
// whether the panel already serves one. No process or window in here.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trelvo::panel {

struct WatchedGame {
    const char* exeName;
    int page;
    bool hasReader;       // GTR, GTR2, GT Legends: switch the page's reader control on
    bool startsLfsBridge;
    bool startsServing;   // false for NASCAR Racing 2003, which the Start button serves
};

inline constexpr WatchedGame GameWatchList[] = {
    {"rfactor.exe", 1, false, false, true}, {"GTR.exe", 2, true, false, true},
    {"GTR2.exe", 3, true, false, true},     {"GTL.exe", 4, true, false, true},
    {"LFS.exe", 5, false, true, true},      {"NR2003.exe", 6, false, false, false},
    {"ARCA.exe", 7, false, false, true},
};

inline constexpr char LfsBridgeExe[] = "TrelvoLFS.exe";
inline constexpr char Nr2003BridgeExe[] = "TrelvoNR03.exe";
inline constexpr int ReaderPages[] = {2, 3, 4};

struct TickAction {
    enum Kind { SetReaderRun, SelectPage, SetRunning, StartLfsBridge, KillApp };
    TickAction(Kind k, int p = 0, bool o = false, std::string n = {}) : kind(k), page(p), on(o), name(std::move(n)) {}
    Kind kind;
    int page;          // SetReaderRun, SelectPage
    bool on;           // SetReaderRun, SetRunning
    std::string name;  // KillApp
    bool operator==(const TickAction&) const = default;
};

// Tests the names in list order, each through isRunning, and stops at the first found.
std::vector<TickAction> DecideTick(const std::function<bool(const std::string&)>& isRunning, bool appRunning);

}  // namespace trelvo::panel
