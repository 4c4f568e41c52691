#pragma once

#include "core/result_style.h"

namespace editor {

// The steps the setting keys take on the result's style, which the
// application keeps so that a newly loaded picture gets it too.
constexpr int strength_step = 10;
constexpr int adjustment_step = 10;

// [ and ]: the dithering strength `steps` steps up (down when negative),
// kept within 0..100 %.
void step_dither_strength(core::ResultStyle& style, int steps);
// M, Shift+M: the next or previous method, round the list.
void step_method(core::ResultStyle& style, int steps);
// K: square <-> the selection's proportions.
void toggle_shape(core::ResultStyle& style);
// B, C, V (with Shift: down): one adjustment `steps` steps, within -100..100.
void step_brightness(core::ResultStyle& style, int steps);
void step_contrast(core::ResultStyle& style, int steps);
void step_saturation(core::ResultStyle& style, int steps);

}  // namespace editor
