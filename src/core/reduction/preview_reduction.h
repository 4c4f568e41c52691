#pragma once

#include "base/pixel_buffer.h"

namespace core {

// The whole number of picture pixels that one preview pixel may stand for
// across and down: floor(min(width / preview_width, height / preview_height)),
// at least 1.
int preview_reduction_factor(int width, int height, float preview_width, float preview_height);

// The picture reduced for a preview drawn preview_width x preview_height
// pixels: every factor x factor block (see above) becomes one pixel holding
// the block's mean; blocks cut by the right or bottom edge average the pixels
// they hold, so the result is ceil(width / factor) x ceil(height / factor),
// never smaller than the drawn preview. With a factor below 2 the picture is
// returned as it is (the same buffer). Same pixel format as the input; in
// formats with alpha the colours are weighted by alpha, so fully transparent
// pixels add nothing to a block's colour.
base::PixelBuffer reduce_for_preview(const base::PixelBuffer& pixels, float preview_width, float preview_height);

// The reduction itself, by a given factor (>= 1).
base::PixelBuffer reduce_by_blocks(const base::PixelBuffer& pixels, int factor);

}  // namespace core
