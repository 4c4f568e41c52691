#pragma once

#include <cmath>

namespace core {

// floor(v + 0.5) with the sum taken in single precision: how source
// coordinates become whole pixels.
inline int round_half_up(float v) {
    const volatile float shifted = v + 0.5f;
    return static_cast<int>(std::floor(shifted));
}

}  // namespace core
