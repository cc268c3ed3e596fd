#pragma once
// The games hand over engine speed as a float; the display takes an integer.
#include <cstdint>

namespace trelvo {

// Truncated toward zero; values with no 32-bit result (NaN, out of range)
// give INT32_MIN, as the x86 conversion does.
int32_t TruncateRpm(float rpm);

}  // namespace trelvo
