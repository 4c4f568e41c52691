#include "core/output_settings.h"

namespace core {

bool operator==(const OutputSettings& x, const OutputSettings& y) {
    const bool same_selection = x.selection.left == y.selection.left && x.selection.top == y.selection.top &&
                                x.selection.right == y.selection.right && x.selection.bottom == y.selection.bottom;
    return same_selection && x.target_size == y.target_size && x.palette == y.palette && x.dither == y.dither &&
           x.dither_strength == y.dither_strength && x.shape == y.shape && x.method == y.method &&
           x.colours == y.colours;
}

}  // namespace core
