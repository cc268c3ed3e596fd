#pragma once
// The settings file as the bridge programs and the in-game plug-in read it.
#include <string>
#include <string_view>

namespace trelvo {

// The working directory's Trelvo.ini: the panel starts the bridges in the
// install folder, and they inherit its working directory.
std::string WorkingDirSettingsPath();

// A [Setup] warning flag: on when its text starts with an upper-case "T"
// (the panel writes "True" or "False").
bool WarningOn(std::string_view value);

}  // namespace trelvo
