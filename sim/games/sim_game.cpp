/*
 * Provides the runtime shared by the simulated games. A static byte array stands for the game's
 * address space, and helpers copy values into it by game address. A key=value option parser
 * remembers which keys were read. RunSimGame first checks the game's range against the array, then
 * parses options and lets the game's setUp write values through the Put helpers. Only when setUp
 * and the options both pass does it open a window and run the message loop until the window is
 * destroyed.
 */
#include "sim/games/sim_game.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trelvo::sim {
namespace {

// The game's address space; the loader puts it at a fixed place because the
// image has a fixed base and no relocations.
constexpr size_t kMemorySize = 0x1000000;
// Game address A maps to g_memory[A - MemoryStart()], so where the array lands decides which game
// addresses exist; the alignment puts its start on a page boundary.
alignas(4096) uint8_t g_memory[kMemorySize];

uintptr_t MemoryStart() { return reinterpret_cast<uintptr_t>(&g_memory[0]); }

constexpr char kWindowClass[] = "TrelvoSimGame";

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// An argument without '=' stops parsing and is kept as the bad one. A repeated key keeps its last
// value, and an empty value such as "name=" is accepted.
bool Options::Parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals) {
            bad_ = argv[i];
            return false;
        }
        values_[std::string(argv[i], size_t(equals - argv[i]))] = equals + 1;
    }
    return true;
}

std::string Options::Text(const char* key, const std::string& fallback) {
    used_.insert(key);
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int64_t Options::Integer(const char* key, int64_t fallback) {
    used_.insert(key);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(it->second.c_str(), &end, 0);
    // A failed parse does not return early: bad_ is recorded and the partial value returned, so
    // setUp carries on and Problem reports it afterwards; "gear=3x" yields 3 with bad_ "gear=3x".
    if (errno || end == it->second.c_str() || *end) bad_ = it->first + "=" + it->second;
    return value;
}

double Options::Number(const char* key, double fallback) {
    used_.insert(key);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    const double value = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || *end) bad_ = it->first + "=" + it->second;
    return value;
}

// Keys count as used only once a getter has read them, and Has does not mark them, so this is
// meaningful only after setUp; a "slot" key given to a pointer game reports as unknown.
std::string Options::Problem() const {
    if (!bad_.empty()) return "bad option " + bad_;
    for (const auto& [key, value] : values_) {
        if (!used_.count(key)) return "unknown option " + key;
    }
    return {};
}

uint8_t* GameByte(uint32_t address) { return &g_memory[address - MemoryStart()]; }

// high may equal the array's end because ranges exclude high, and low <= high rejects reversed
// ranges.
bool Covers(uint32_t low, uint32_t high) {
    return MemoryStart() <= low && low <= high && high <= MemoryStart() + kMemorySize;
}

void PutBytes(uint32_t address, const void* bytes, size_t count) { std::memcpy(GameByte(address), bytes, count); }
// The count includes the closing NUL, so a text of n characters takes n+1 bytes.
void PutText(uint32_t address, const std::string& text) { PutBytes(address, text.c_str(), text.size() + 1); }
void PutByte(uint32_t address, uint8_t value) { PutBytes(address, &value, sizeof value); }
void PutInt32(uint32_t address, int32_t value) { PutBytes(address, &value, sizeof value); }
void PutSingle(uint32_t address, float value) { PutBytes(address, &value, sizeof value); }
void PutDouble(uint32_t address, double value) { PutBytes(address, &value, sizeof value); }

int RunSimGame(const GameSim& game, int argc, char** argv) {
    if (!Covers(game.range.low, game.range.high)) {
        std::fprintf(stderr, "%s: simulated memory 0x%llx-0x%llx does not cover the game's 0x%x-0x%x\n", game.title,
                     (unsigned long long)MemoryStart(), (unsigned long long)(MemoryStart() + kMemorySize),
                     game.range.low, game.range.high);
        return kExitMemoryNotCovered;
    }
    Options options;
    const bool parsed = options.Parse(argc, argv);
    // The short-circuit order matters: setUp runs, and its writes happen, before Problem is
    // checked. An unknown option therefore still ends with kExitBadOption without a window.
    if (!parsed || !game.setUp(options) || !options.Problem().empty()) {
        std::fprintf(stderr, "%s: %s\n", game.title, parsed ? options.Problem().c_str() : "options are key=value");
        return kExitBadOption;
    }

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, kWindowClass, game.title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320,
                                  200, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    // Uses the show state the starting process asked for, such as minimised, and shows normally
    // otherwise.
    ShowWindow(window, (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL);

    MSG message;
    // The loop ends when WM_DESTROY posts quit; a return of -1 also ends it.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

}  // namespace trelvo::sim
