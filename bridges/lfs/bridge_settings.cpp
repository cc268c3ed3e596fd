/*
 * Reads the bridge's four [Setup] values from the given settings file with Win32 profile calls. A
 * missing file or key gives "T" for both warnings, 'L' for the limiter digit and a blank for the
 * stall digit.
 */
#include "bridges/lfs/bridge_settings.h"

#include <windows.h>

#include "common/bridge_settings.h"
#include "common/settings_file.h"

namespace trelvo::lfs {
namespace keys = trelvo::keys;

namespace {

bool ReadWarning(const std::string& path, const char* key) {
    char value[256] = {};
    // The default "T" switches a warning on when the key is absent.
    GetPrivateProfileStringA(keys::kSetup, key, "T", value, sizeof value, path.c_str());
    return WarningOn(value);
}

}  // namespace

BridgeSettings ReadBridgeSettings(const std::string& path) {
    BridgeSettings s;
    s.stallWarning = ReadWarning(path, keys::kStall);
    s.pitLimiterWarning = ReadWarning(path, keys::kPitSpeed);
    // The profile call's unsigned result is cast to a signed character code.
    s.limitDisplay = int32_t(GetPrivateProfileIntA(keys::kSetup, keys::kLimitDisplay, kLimiterChar, path.c_str()));
    s.stallDisplay = int32_t(GetPrivateProfileIntA(keys::kSetup, keys::kStallDisplay, kBlankChar, path.c_str()));
    return s;
}

}  // namespace trelvo::lfs
