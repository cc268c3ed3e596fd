/*
 * Records each call to the five device entry points as a text line such as "DisplayBars(7)" in one
 * file-wide list, in call order. RecordingDevice empties the list and hands out the functions, and
 * TakeCalls returns what has gathered since then, so a test starts with RecordingDevice.
 */
#include "tests/lfs/recording_device.h"

#include <string>
#include <utility>

namespace trelvo::test {
namespace {

std::vector<std::string> gCalls;

// Joins the integer arguments with commas and no spaces; an empty list gives "Initalize()".
void Record(const std::string& name, std::initializer_list<int> args) {
    std::string call = name + "(";
    bool first = true;
    for (int a : args) {
        if (!first) call += ",";
        call += std::to_string(a);
        first = false;
    }
    gCalls.push_back(call + ")");
}

int __cdecl Initalize() {
    Record("Initalize", {});
    return 1;
}
int __cdecl WriteReport(int rpm, int maxRpm, int gearCode) {
    Record("WriteReport", {rpm, maxRpm, gearCode});
    return 1;
}
int __cdecl DisplayBars(int ledCount) {
    Record("DisplayBars", {ledCount});
    return 1;
}
int __cdecl DisplayGear(int gearCode) {
    Record("DisplayGear", {gearCode});
    return 1;
}
// Returns 0 where the other four return 1, and records its text argument as it is, unquoted.
int __cdecl RenewRPMs(const char* section) {
    gCalls.push_back(std::string("RenewRPMs(") + section + ")");
    return 0;
}

}  // namespace

DeviceEntryPoints RecordingDevice() {
    gCalls.clear();
    return {Initalize, WriteReport, DisplayBars, DisplayGear, RenewRPMs};
}

// std::exchange moves the list out and leaves it empty, so the same call is never returned twice.
std::vector<std::string> TakeCalls() { return std::exchange(gCalls, {}); }

}  // namespace trelvo::test
