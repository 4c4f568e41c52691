#pragma once

#include "core/colour/colour_adjustments.h"
#include "core/colour/dither.h"
#include "core/reduction/reduction_method.h"
#include "core/reduction/result_shape.h"

namespace editor {

// The output settings the user changes with keys, beside the palette and
// dithering of PaletteCycle: kept by the application, so that a newly loaded
// picture gets them too, and handed to the document in one call. Every
// default leaves the outputs as they were before the setting existed.
struct OutputSettings {
    static constexpr int strength_step = 10;
    static constexpr int adjustment_step = 10;

    int dither_strength = core::max_dither_strength;
    core::Method method = core::Method::box;
    core::Shape shape = core::Shape::square;
    core::ColourAdjustments adjustments;

    // [ and ]: the dithering strength `steps` steps up (down when negative),
    // kept within 0..100 %.
    void step_dither_strength(int steps);
    // M, Shift+M: the next or previous method, round the list.
    void step_method(int steps);
    // K: square <-> the selection's proportions.
    void toggle_shape();
    // B, C, V (with Shift: down): one adjustment `steps` steps, within -100..100.
    void step_brightness(int steps);
    void step_contrast(int steps);
    void step_saturation(int steps);
};

}  // namespace editor
