// GTR.exe.
#include "sim/games/pointer_sim.h"

namespace trelvo::sim {
namespace {

// lapAbsolute is nonzero here, so the lap counter goes to that fixed address and lapInVehicle is
// not used.
constexpr PointerGameAddresses kGtr = {
    .title = "GTR",
    .range = {0x650460, 0xA85CD8},  // field 39's byte up to field 37's 40 bytes
    .vehiclePointer = 0x965DE8,
    .playerString = 0x88605D,
    .stateByte = 0x87EA82,
    .limiterByte = 0x87EA81,
    .lapAbsolute = 0x6512F8,
    .lapInVehicle = 0,
    .track = 0xA85CAF,
    .defaultTrack = "Trelvo Ring",
};

bool SetUp(Options& options) { return SetUpPointerGame(kGtr, options); }

}  // namespace
}  // namespace trelvo::sim

int main(int argc, char** argv) {
    // RunSimGame checks kGtr.range first, then SetUp writes the vehicle pointer, the block's
    // fields and the fixed fields.
    const trelvo::sim::GameSim game{trelvo::sim::kGtr.title, trelvo::sim::kGtr.range, trelvo::sim::SetUp};
    return trelvo::sim::RunSimGame(game, argc, argv);
}
