// GTR2.exe: car slots of 0x5858 bytes, the player's found by driver name.
#include <cstdio>

#include "sim/games/sim_game.h"

namespace trelvo::sim {
namespace {

// Slot N's fields lie N * kSlotSize above slot 0's; slot 2, for example, starts 0xB0B0 higher.
constexpr uint32_t kSlotSize = 0x5858;
constexpr int64_t kSlotCount = 64;

bool SetUp(Options& options) {
    const int64_t slot = options.Integer("slot", 0);
    // Out-of-range slots are refused before any write, because s shifts every per-slot address
    // below.
    if (slot < 0 || slot >= kSlotCount) {
        std::fprintf(stderr, "GTR2: slot %lld is not 0-63\n", (long long)slot);
        return false;
    }
    // slot is at most 63 here, so s is at most 0x15BDA8 and cannot overflow.
    const uint32_t s = uint32_t(slot) * kSlotSize;
    const std::string gameVer = options.Text("gamever", "1.1.0.0");
    if (gameVer != "1.1.0.0" && gameVer != "1.0.0.0") {
        std::fprintf(stderr, "GTR2: gamever %s is not 1.0.0.0 or 1.1.0.0\n", gameVer.c_str());
        return false;
    }
    // Only the player string moves between the two accepted gamever values; every other address is
    // shared.
    const uint32_t playerString = gameVer == "1.1.0.0" ? 0xB6F555 : 0xB6F54D;

    // With a name, the player string gets it followed by a backslash and the slot's driver name
    // gets it bare; without one, neither is written.
    if (options.Has("name")) {
        const std::string name = options.Text("name", "");
        PutText(playerString, name + "\\");
        PutText(s + 0x9258E0, name);
    }
    PutText(0x91BCCF, options.Text("track", "Locations\\Trelvo Ring.gdb"));
    PutSingle(s + 0x920554, float(options.Number("rotation", 0)));
    PutSingle(s + 0x9247F0, float(options.Number("maxrotation", 0)));
    PutByte(0xB6820A, uint8_t(options.Integer("state", 0)));
    PutInt32(s + 0x921AE4, int32_t(options.Integer("gear", 0)));
    PutByte(0xB68209, uint8_t(options.Integer("limiter", 0)));
    PutInt32(s + 0x924FF4, int32_t(options.Integer("lap", 0)));
    PutSingle(0x82F4A8, float(options.Number("clock", 0)));
    return true;
}

}  // namespace
}  // namespace trelvo::sim

int main(int argc, char** argv) {
    // From the game clock up to the second build's fields 44 and 45.
    const trelvo::sim::GameSim game{"GTR2", {0x82F4A8, 0xFB1F40}, trelvo::sim::SetUp};
    // RunSimGame exits with kExitMemoryNotCovered unless the simulated memory covers this range,
    // and only then calls SetUp.
    return trelvo::sim::RunSimGame(game, argc, argv);
}
