#include "core/output_settings.h"

namespace core {

bool operator==(const OutputSettings& x, const OutputSettings& y) {
    return x.selection == y.selection && x.target_size == y.target_size && x.palette == y.palette &&
           x.dither == y.dither && x.style == y.style;
}

}  // namespace core
