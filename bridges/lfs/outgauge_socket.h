#pragma once
// The bridge's UDP socket on the OutGauge port: polled, never waited on, and
// released only when the process ends.
#include "bridges/lfs/outgauge_packet.h"

namespace trelvo::lfs {

bool ogInit();
// Drains every queued datagram; the packet ends up holding the newest
// OutGauge packet among them. True when at least one arrived.
bool ogReceive(OutGaugePacket& packet);
void ogClose();

}  // namespace trelvo::lfs
