#include "common/engine_speed.h"

#include <limits>

namespace trelvo {

int32_t TruncateRpm(float rpm) {
    // -2^31 and 2^31 are exact in a float; NaN fails both tests.
    if (!(rpm >= -2147483648.0f && rpm < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rpm);
}

}  // namespace trelvo
