#pragma once
// A stand-in for the five entry points of Trelvo.dll that records every call
// as text, "WriteReport(5000,7978,3)", in order.
#include <string>
#include <vector>

#include "common/device_binding.h"

namespace trelvo::test {

DeviceEntryPoints RecordingDevice();
// The calls since the last TakeCalls.
std::vector<std::string> TakeCalls();

}  // namespace trelvo::test
