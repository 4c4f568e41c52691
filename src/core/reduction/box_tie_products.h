#pragma once

#include <array>
#include <deque>
#include <utility>

namespace core {

// FreeImage's products weight * value, for every byte value, of each weight
// asked for: a tie's sum then adds table entries, the same doubles as
// box_run_tie_value multiplies.
class BoxTieProducts {
public:
    // The 256 products of `weight`, made the first time it is asked for.
    const double* of(double weight);

private:
    std::deque<std::pair<double, std::array<double, 256>>> tables_;
};

}  // namespace core
