#pragma once

#include <optional>

#include "base/geometry.h"
#include "core/colour/dither.h"
#include "core/palettes/palette.h"
#include "core/result_style.h"

namespace core {

// Everything the outputs are made from besides the picture itself: the state
// an undo step takes back. A new output setting is one field here (or in
// ResultStyle) and its place in Pixelation.
struct OutputSettings {
    base::Rect selection;
    int target_size = 0;
    std::optional<PaletteChoice> palette;
    Dither dither = Dither::none;
    ResultStyle style;
};

bool operator==(const OutputSettings& x, const OutputSettings& y);
inline bool operator!=(const OutputSettings& x, const OutputSettings& y) { return !(x == y); }

}  // namespace core
