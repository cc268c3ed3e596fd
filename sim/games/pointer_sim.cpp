/*
 * Sets up games whose player car sits in a vehicle block reached through a pointer. A vehicle
 * address is checked, then written into the game's vehicle pointer. The car's fields go at fixed
 * offsets inside that block, and the remaining values go to the game's own fixed addresses.
 */
#include "sim/games/pointer_sim.h"

#include <cstdio>

namespace trelvo::sim {

namespace {
constexpr uint32_t kVehicleBlockBytes = 0x8C;
}

bool SetUpPointerGame(const PointerGameAddresses& game, Options& options) {
    const int64_t vehicle = options.Integer("vehicle", kDefaultVehicle);
    // The first two tests stop vehicle + kVehicleBlockBytes from wrapping in 32 bits before Covers
    // checks the whole block; the default 0x700000 must be covered up to 0x70008C.
    if (vehicle < 0 || vehicle > UINT32_MAX - kVehicleBlockBytes ||
        !Covers(uint32_t(vehicle), uint32_t(vehicle) + kVehicleBlockBytes)) {
        std::fprintf(stderr, "%s: vehicle block 0x%llx lies outside the simulated memory\n", game.title,
                     (unsigned long long)vehicle);
        return false;
    }
    const uint32_t p = uint32_t(vehicle);
    PutInt32(game.vehiclePointer, int32_t(p));
    if (options.Has("name")) PutText(game.playerString, options.Text("name", "") + "\\");
    PutText(game.track, options.Text("track", game.defaultTrack));
    PutSingle(p + 0x18, float(options.Number("rotation", 0)));
    PutSingle(p + 0x1C, float(options.Number("maxrotation", 0)));
    PutByte(game.stateByte, uint8_t(options.Integer("state", 0)));
    PutInt32(p + 0x58, int32_t(options.Integer("gear", 0)));
    PutByte(game.limiterByte, uint8_t(options.Integer("limiter", 0)));
    const int32_t lap = int32_t(options.Integer("lap", 0));
    // A zero lapAbsolute selects the in-vehicle offset, so kGtl's 0x40 puts the lap at p + 0x40.
    PutInt32(game.lapAbsolute ? game.lapAbsolute : p + game.lapInVehicle, lap);
    return true;
}

}  // namespace trelvo::sim
