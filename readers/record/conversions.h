#pragma once
// The arithmetic between a game's raw values and a record's numbers. Each
// returns nothing where the game's code faulted: an overflow, an invalid
// operation or a division by zero. They are found by looking at the result
// (a value that is not finite), never by floating-point traps, so a build
// never throws; a not-a-number result counts as an invalid operation except
// where a rule says how it is taken.
#include <cstdint>
#include <optional>

namespace trelvo::readers {

inline constexpr double kRpmFactor = 9.549;         // GTR2, GT Legends
inline constexpr double kGtrRpmFactor = 9.54929;    // GTR
inline constexpr double kKelvinOffset = 273.15;
inline constexpr double kWheelRadiusDivisor = 0.284;
inline constexpr double kComplementScale = 320;
inline constexpr float kPercentScale = 100;

// Radians per second to revolutions per minute, rounded to single.
std::optional<float> Rpm(float radiansPerSecond, double factor);
// The same, cut toward zero before it is rounded to single.
std::optional<float> TruncatedRpm(float radiansPerSecond, double factor);
std::optional<float> KelvinToCelsius(double kelvin);
std::optional<float> DoubleToSingle(double value);
// −v × r ÷ 0.284.
std::optional<double> WheelFormula(double rotation, double radius);
// (1 − x) × 320, an x of 0 or not a number taken as 1.
std::optional<double> ComplementFormula(double x);
std::optional<float> Percent(float fraction);
// The game's lap value plus 1; 32767 leaves the 16-bit range.
std::optional<int16_t> PlusOne(int16_t value);
// now − lapStart; below 0 or not a number gives 0.
std::optional<float> LapTime(float now, float lapStart);

}  // namespace trelvo::readers
