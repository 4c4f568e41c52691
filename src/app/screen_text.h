#pragma once

#include <cstddef>

#include "base/geometry.h"
#include "gfx/canvas.h"
#include "gfx/color.h"

namespace app {

// Draws `text` in ui font `font` through a bounded buffer, as every fixed
// screen text is.
void draw_buffered_text(std::size_t font, gfx::Canvas& canvas, base::PointF position, const char* text,
                        gfx::Color color);

}  // namespace app
