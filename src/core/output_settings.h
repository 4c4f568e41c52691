#pragma once

#include <optional>

#include "base/geometry.h"
#include "core/colour/colour_adjustments.h"
#include "core/colour/dither.h"
#include "core/palettes/palette.h"
#include "core/reduction/reduction_method.h"
#include "core/reduction/result_shape.h"

namespace core {

// Everything the outputs are made from besides the picture itself: the state
// an undo step takes back. A new output setting is one field here, one line
// in Pixelation::output_settings and one in Pixelation::restore.
struct OutputSettings {
    base::Rect selection;
    int target_size = 0;
    std::optional<PaletteChoice> palette;
    Dither dither = Dither::none;
    int dither_strength = max_dither_strength;
    Shape shape = Shape::square;
    Method method = Method::box;
    ColourAdjustments colours;
};

bool operator==(const OutputSettings& x, const OutputSettings& y);
inline bool operator!=(const OutputSettings& x, const OutputSettings& y) { return !(x == y); }

}  // namespace core
