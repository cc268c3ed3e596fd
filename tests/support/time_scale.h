#pragma once
// TRELVO_TIME_SCALE: how many times slower than the machine the tests were
// written on this one runs (an emulated machine, say); 1 when unset. The
// tests and the simulated games stretch their times by it alike.
#include <windows.h>

#include <cstdlib>

namespace trelvo::test {

inline DWORD TimeScale() {
    char text[16] = {};
    GetEnvironmentVariableA("TRELVO_TIME_SCALE", text, sizeof text);
    const long n = std::strtol(text, nullptr, 10);
    return n > 1 ? DWORD(n) : DWORD(1);
}

}  // namespace trelvo::test
