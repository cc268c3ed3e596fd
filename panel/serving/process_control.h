#pragma once
// Finding, starting and terminating processes for supervision and serving.
#include <string>

namespace trelvo::panel {

// A process runs whose executable's base name equals name, ignoring case.
bool IsProcessRunning(const std::string& name);

// True when processName ends with suffix, ignoring case; a shorter name never does.
bool EndsWithIgnoringCase(const std::string& processName, const std::string& suffix);

// The folder of the running program, without a trailing backslash.
std::string PanelFolder();

// Starts "<folder>\<exe>" followed by arguments, minimised and activated, in
// the current directory, without waiting. False when it could not be started.
bool StartMinimised(const std::string& folder, const std::string& exe, const std::string& arguments);

}  // namespace trelvo::panel
