/*
 * Compares two result styles setting by setting; a single difference makes them unequal.
 */
#include "core/result_style.h"

namespace core {

bool operator==(const ResultStyle& x, const ResultStyle& y) {
    return x.method == y.method && x.shape == y.shape && x.colours == y.colours &&
           x.dither_strength == y.dither_strength;
}

}  // namespace core
