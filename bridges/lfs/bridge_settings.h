#pragma once
#include <string>

#include "bridges/lfs/lfs_rules.h"

namespace trelvo::lfs {

// The four [Setup] values the bridge uses; a missing file or key gives its default.
BridgeSettings ReadBridgeSettings(const std::string& path);

}  // namespace trelvo::lfs
