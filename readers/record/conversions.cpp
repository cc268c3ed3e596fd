/*
 * Each function does its arithmetic, then passes the result to Finite, which turns an infinite or
 * not-a-number value into nullopt. ComplementFormula, PlusOne and LapTime first apply their own
 * rules for zero, the top of the 16-bit range, and negative or undefined times.
 */
#include "readers/record/conversions.h"

#include <cmath>

namespace trelvo::readers {
namespace {

template <typename T>
std::optional<T> Finite(T value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<float> Rpm(float radiansPerSecond, double factor) {
    // 100 rad/s times 9.549 gives 954.9, rounded to the nearest float; a product too large for
    // float becomes infinity and gives nullopt.
    return Finite(float(double(radiansPerSecond) * factor));
}

std::optional<float> TruncatedRpm(float radiansPerSecond, double factor) {
    // 100.7 times 9.549 is about 961.58, and trunc makes it 961 before it is narrowed.
    return Finite(float(std::trunc(double(radiansPerSecond) * factor)));
}

std::optional<float> KelvinToCelsius(double kelvin) { return Finite(float(kelvin - kKelvinOffset)); }

std::optional<float> DoubleToSingle(double value) { return Finite(float(value)); }

std::optional<double> WheelFormula(double rotation, double radius) {
    return Finite(rotation * -1.0 * radius / kWheelRadiusDivisor);
}

std::optional<double> ComplementFormula(double x) {
    // An x of 0.25 gives 0.75 times 320, which is 240.
    if (x == 0 || std::isnan(x)) x = 1;
    return Finite((1 - x) * kComplementScale);
}

std::optional<float> Percent(float fraction) { return Finite(float(fraction * kPercentScale)); }

std::optional<int16_t> PlusOne(int16_t value) {
    if (value == INT16_MAX) return std::nullopt;
    return int16_t(value + 1);
}

std::optional<float> LapTime(float now, float lapStart) {
    const float time = now - lapStart;
    if (std::isinf(now) || std::isinf(lapStart) || std::isinf(time)) return std::nullopt;
    // A negative time, as when lapStart is later than now, reports 0 instead of failing.
    if (std::isnan(time) || time < 0) return 0.0f;
    return time;
}

}  // namespace trelvo::readers
