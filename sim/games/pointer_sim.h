#pragma once
// GTR.exe and GTL.exe: the player's car in a vehicle block that a pointer at
// a fixed address leads to.
#include "sim/games/sim_game.h"

namespace trelvo::sim {

struct PointerGameAddresses {
    const char* title;
    MemoryRange range;
    uint32_t vehiclePointer;
    uint32_t playerString;
    uint32_t stateByte;
    uint32_t limiterByte;
    uint32_t lapAbsolute;      // 0 when the lap lies in the vehicle block
    uint32_t lapInVehicle;
    uint32_t track;
    const char* defaultTrack;
};

bool SetUpPointerGame(const PointerGameAddresses& game, Options& options);

}  // namespace trelvo::sim
