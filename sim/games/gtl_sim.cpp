// GTL.exe, the simulated GT Legends.
#include "sim/games/pointer_sim.h"

namespace trelvo::sim {
namespace {

constexpr PointerGameAddresses kGtl = {
    .title = "GT Legends",
    .range = {0x650460, 0xC66A40},  // field 39's byte up to fields 44 and 45
    .vehiclePointer = 0xB474D4,
    .playerString = 0x99741D,
    .stateByte = 0x98F82A,
    .limiterByte = 0x98F829,
    .lapAbsolute = 0,
    .lapInVehicle = 0x40,
    .track = 0xB47433,
    .defaultTrack = "Trelvo Ring\\Trelvo Ring.gdb",
};

bool SetUp(Options& options) { return SetUpPointerGame(kGtl, options); }

}  // namespace
}  // namespace trelvo::sim

int main(int argc, char** argv) {
    const trelvo::sim::GameSim game{trelvo::sim::kGtl.title, trelvo::sim::kGtl.range, trelvo::sim::SetUp};
    return trelvo::sim::RunSimGame(game, argc, argv);
}
