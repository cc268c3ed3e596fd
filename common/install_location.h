#pragma once
// The settings file as the device library and the in-game plug-in find it:
// HKLM "Software\Morvane\Trelvo" value "Location" (the install folder with
// its trailing backslash) followed by "Trelvo.ini".
#include <optional>
#include <string>
#include <string_view>

namespace trelvo {

inline constexpr char kInstallLocationKey[] = "Software\\Morvane\\Trelvo";
inline constexpr char kInstallLocationValue[] = "Location";
inline constexpr char kSettingsFileName[] = "Trelvo.ini";
inline constexpr size_t kPathBufferSize = 256;

// The path formed from a "Location" value, or nothing when the value and the
// file name do not fit the 256-byte path buffer.
std::optional<std::string> SettingsPathFromLocation(std::string_view location);

// Reads "Location" (query rights only) into a 256-byte buffer, whatever its
// registry type; nothing when the key or value is missing.
std::optional<std::string> ReadInstallLocation();

// Both steps; nothing when no path can be formed.
std::optional<std::string> InstalledSettingsPath();

}  // namespace trelvo
