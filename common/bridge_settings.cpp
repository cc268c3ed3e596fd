/*
 * Locates Trelvo.ini in the current working directory and reads a [Setup] warning flag by its
 * first character.
 */
#include "common/bridge_settings.h"

#include <windows.h>

namespace trelvo {

std::string WorkingDirSettingsPath() {
    char folder[512] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    return std::string(folder) + "\\Trelvo.ini";
}

bool WarningOn(std::string_view value) { return !value.empty() && value.front() == 'T'; }

}  // namespace trelvo
