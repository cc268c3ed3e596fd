// TrelvoLFS: Live for Speed's OutGauge datagrams in, display calls out. No
// window and no exit of its own; the panel terminates it.
#include <windows.h>

#include "common/bridge_settings.h"
#include "bridges/lfs/bridge_settings.h"
#include "bridges/lfs/lfs_rules.h"
#include "bridges/lfs/outgauge_socket.h"
#include "common/device_binding.h"

using namespace trelvo::lfs;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // Without a socket the bridge still starts and idles.
    if (!ogInit()) ogClose();

    const BridgeSettings settings = ReadBridgeSettings(trelvo::WorkingDirSettingsPath());

    const auto device = trelvo::BindDeviceLibrary();
    if (!device) return 1;
    PacketHandler handler(*device, settings);
    handler.Start();

    OutGaugePacket packet{};
    DWORD lastData = 0;
    for (;;) {
        if (ogReceive(packet)) {
            handler.Handle(packet);
            lastData = GetTickCount();
        }
        if (DataIsStale(GetTickCount(), lastData)) Sleep(kIdleExtraMs);
        Sleep(kPollMs);
    }
}
