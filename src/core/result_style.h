#pragma once

#include "core/colour/colour_adjustments.h"
#include "core/colour/dither.h"
#include "core/reduction/reduction_method.h"
#include "core/reduction/result_shape.h"

namespace core {

// How the result is made from the selection, beside which part of the picture,
// the target size, the palette and its dithering mode: the settings the user
// steps with keys (M, K, B, C, V, [ ]) or names on the command line. The
// defaults give the plain box filter's result at full dithering strength.
struct ResultStyle {
    Method method = Method::box;
    Shape shape = Shape::square;
    ColourAdjustments colours;
    int dither_strength = max_dither_strength;
};

bool operator==(const ResultStyle& x, const ResultStyle& y);
inline bool operator!=(const ResultStyle& x, const ResultStyle& y) { return !(x == y); }

}  // namespace core
