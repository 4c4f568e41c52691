#include "editor/style_steps.h"

#include <algorithm>
#include <vector>

namespace editor {

namespace {

int stepped_adjustment(int value, int steps) {
    return std::clamp(value + steps * adjustment_step, core::ColourAdjustments::min_value,
                      core::ColourAdjustments::max_value);
}

}  // namespace

void step_dither_strength(core::ResultStyle& style, int steps) {
    style.dither_strength =
        std::clamp(style.dither_strength + steps * strength_step, core::min_dither_strength, core::max_dither_strength);
}

void step_method(core::ResultStyle& style, int steps) {
    const std::vector<core::Method> methods = core::all_methods();
    const int count = static_cast<int>(methods.size());
    const int place = static_cast<int>(std::find(methods.begin(), methods.end(), style.method) - methods.begin());
    style.method = methods[static_cast<std::size_t>(((place + steps) % count + count) % count)];
}

void toggle_shape(core::ResultStyle& style) {
    style.shape = style.shape == core::Shape::square ? core::Shape::keep : core::Shape::square;
}

void step_brightness(core::ResultStyle& style, int steps) {
    style.colours.brightness = stepped_adjustment(style.colours.brightness, steps);
}

void step_contrast(core::ResultStyle& style, int steps) {
    style.colours.contrast = stepped_adjustment(style.colours.contrast, steps);
}

void step_saturation(core::ResultStyle& style, int steps) {
    style.colours.saturation = stepped_adjustment(style.colours.saturation, steps);
}

}  // namespace editor
