/*
 * Finds the installed settings file by reading the install folder from HKLM and appending
 * Trelvo.ini. ReadInstallLocation bounds the value to the bytes actually read,
 * SettingsPathFromLocation refuses any result that would not fit 256 bytes with its NUL, and
 * InstalledSettingsPath chains the two.
 */
#include "common/install_location.h"

#include <windows.h>

#include "common/win_handle.h"

namespace trelvo {

std::optional<std::string> SettingsPathFromLocation(std::string_view location) {
    std::string path(location);
    path += kSettingsFileName;
    // The +1 keeps room for the NUL: a 246-character folder plus the 10-character file name is 256
    // characters and is refused.
    if (path.size() + 1 > kPathBufferSize) return std::nullopt;
    return path;
}

std::optional<std::string> ReadInstallLocation() {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kInstallLocationKey, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    char buffer[kPathBufferSize] = {};
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(key.get(), kInstallLocationValue, nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The registry does not promise a terminating NUL within the bytes read.
    size_t length = 0;
    while (length < size && length < sizeof buffer && buffer[length] != '\0') ++length;
    // A buffer filled to all 256 bytes with no NUL is refused rather than taken as a 256-character
    // folder.
    if (length == sizeof buffer) return std::nullopt;
    return std::string(buffer, length);
}

std::optional<std::string> InstalledSettingsPath() {
    auto location = ReadInstallLocation();
    if (!location) return std::nullopt;
    return SettingsPathFromLocation(*location);
}

}  // namespace trelvo
