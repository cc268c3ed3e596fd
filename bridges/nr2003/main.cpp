// TrelvoNR03.exe: shows NASCAR Racing 2003's telemetry on the display. No
// window and nothing shown to the user; it ends by itself when the game is
// no longer active.
#include <windows.h>

#include "common/bridge_settings.h"
#include "bridges/nr2003/bridge.h"
#include "bridges/nr2003/telemetry_client.h"

namespace {

void SleepMs(uint32_t ms) { Sleep(ms); }

// Large: its payload buffers are fixed for the life of the process.
trelvo::nr2003::TelemetryClient theClient;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
    using namespace trelvo::nr2003;
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    const int32_t revLimit = ParseRevLimit(commandLine);
    const BridgeSettings settings = ReadBridgeSettings(trelvo::WorkingDirSettingsPath());

    // Without the library nothing can be shown, not even the blank.
    const auto device = trelvo::BindDeviceLibrary();
    if (!device) return 0;
    device->Initalize();
    device->RenewRPMs(kGameSection);

    Bridge bridge(*device, revLimit, settings);
    RunBridge(bridge, theClient, &SleepMs);
    return 0;
}
