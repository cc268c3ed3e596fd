#pragma once
// The simulated GTR2, GTR and GT Legends: real processes named GTR2.exe,
// GTR.exe and GTL.exe, each with a window of the game's exact title and a
// message loop, whose memory holds the telemetry at the addresses the
// reader controls read.
//
// How the addresses come to exist: each program is linked at image base
// 0x400000 with --disable-dynamicbase, and holds one large zero-initialised
// static array (.bss) that the loader places right after the program's own
// sections. At start the program checks that the array covers every address
// its game's readers use (lowest to highest) and ends with exit code
// kExitMemoryNotCovered and a message on stderr when it does not; a value
// of the game at address A lives at GameByte(A). The 64-bit test build does
// the same: its addresses stay below 4 GB.
//
// Values come from outside, like a game's own: a test writes them with
// WriteProcessMemory at the game's addresses (tests/support/games_support.h
// does it), or passes key=value options on the command line to start from:
//   all games: name=TEXT (player string TEXT followed by "\"; GTR2 also
//              writes TEXT as the driver name of the player's slot),
//              rotation=F maxrotation=F (engine speed and its maximum, in
//              radians per second, single), state=N (the live-record byte),
//              gear=N (32-bit), limiter=N (pit limiter byte), lap=N (32-bit),
//              track=TEXT (the game's name text of field 37; each game has
//              a default that gives whole records)
//   GTR2:      slot=N (the player's car slot, 0-63, default 0),
//              gamever=1.0.0.0|1.1.0.0 (where the player string lies,
//              default 1.1.0.0), clock=F (the game clock)
//   GTR, GTL:  vehicle=ADDR (where the player-vehicle block lies; the
//              player-vehicle pointer is set to it; default kDefaultVehicle)
// An unknown option or a value that does not parse ends the program with
// kExitBadOption.
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace trelvo::sim {

inline constexpr uint32_t kDefaultVehicle = 0x700000;
inline constexpr int kExitBadOption = 2;
inline constexpr int kExitMemoryNotCovered = 3;

// The game's telemetry memory: addresses from low up to (not including) high
// must lie inside the simulated memory.
struct MemoryRange {
    uint32_t low;
    uint32_t high;
};

// key=value options of the command line.
class Options {
public:
    bool Parse(int argc, char** argv);
    bool Has(const char* key) const { return values_.count(key) != 0; }
    std::string Text(const char* key, const std::string& fallback);
    // Integers in decimal or 0x hex; floats as C numbers.
    int64_t Integer(const char* key, int64_t fallback);
    double Number(const char* key, double fallback);
    // What no game rule asked for, or what did not parse.
    std::string Problem() const;

private:
    std::map<std::string, std::string> values_;
    std::set<std::string> used_;
    std::string bad_;
};

// The byte of simulated memory at a game address; only valid inside the
// checked range.
uint8_t* GameByte(uint32_t address);
bool Covers(uint32_t low, uint32_t high);
void PutBytes(uint32_t address, const void* bytes, size_t count);
void PutText(uint32_t address, const std::string& text);  // with a closing NUL
void PutByte(uint32_t address, uint8_t value);
void PutInt32(uint32_t address, int32_t value);
void PutSingle(uint32_t address, float value);
void PutDouble(uint32_t address, double value);

struct GameSim {
    const char* title;
    MemoryRange range;
    // Writes the game's starting values; returns false (with a message on
    // stderr) when they cannot be placed.
    bool (*setUp)(Options& options);
};

// The whole program: checks, options, window, message loop.
int RunSimGame(const GameSim& game, int argc, char** argv);

}  // namespace trelvo::sim
