/*
 * Stands in for the device library: each entry point in kRecorder appends a Call to the shared
 * calls vector, and tests compare that vector with expected Calls built by Report, Bars and Gear.
 */
#pragma once
// A device library that records the calls the bridge makes.
#include <ostream>
#include <string>
#include <vector>

#include "common/device_binding.h"

namespace trelvo::nr2003::test {

struct Call {
    std::string name;
    // Arguments a call lacks stay 0, so Bars(5) equals {"DisplayBars", 5, 0, 0} under the
    // defaulted ==.
    int a = 0, b = 0, c = 0;
    bool operator==(const Call&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Call& c) {
    return o << c.name << "(" << c.a << ", " << c.b << ", " << c.c << ")";
}

inline std::vector<Call> calls;
inline int __cdecl RecordInitalize() { calls.push_back({"Initalize"}); return 1; }
inline int __cdecl RecordWriteReport(int rpm, int maxRpm, int gear) { calls.push_back({"WriteReport", rpm, maxRpm, gear}); return 1; }
inline int __cdecl RecordDisplayBars(int leds) { calls.push_back({"DisplayBars", leds}); return 1; }
inline int __cdecl RecordDisplayGear(int gear) { calls.push_back({"DisplayGear", gear}); return 1; }
inline int __cdecl RecordRenewRPMs(const char*) { calls.push_back({"RenewRPMs"}); return 0; }
// This is aggregate initialisation, so the order must match the field order of DeviceEntryPoints.
inline const DeviceEntryPoints kRecorder{RecordInitalize, RecordWriteReport, RecordDisplayBars, RecordDisplayGear,
                                  RecordRenewRPMs};

inline Call Report(int rpm, int maxRpm, int gear) { return {"WriteReport", rpm, maxRpm, gear}; }
inline Call Bars(int leds) { return {"DisplayBars", leds}; }
inline Call Gear(int gear) { return {"DisplayGear", gear}; }

}  // namespace trelvo::nr2003::test
