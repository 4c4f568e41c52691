#include "editor/output_settings.h"

#include <algorithm>
#include <vector>

namespace editor {

namespace {

int stepped_adjustment(int value, int steps) {
    return std::clamp(value + steps * OutputSettings::adjustment_step, core::ColourAdjustments::min_value,
                      core::ColourAdjustments::max_value);
}

}  // namespace

void OutputSettings::step_dither_strength(int steps) {
    dither_strength =
        std::clamp(dither_strength + steps * strength_step, core::min_dither_strength, core::max_dither_strength);
}

void OutputSettings::step_method(int steps) {
    const std::vector<core::Method> methods = core::all_methods();
    const int count = static_cast<int>(methods.size());
    const int place = static_cast<int>(std::find(methods.begin(), methods.end(), method) - methods.begin());
    method = methods[static_cast<std::size_t>(((place + steps) % count + count) % count)];
}

void OutputSettings::toggle_shape() { shape = shape == core::Shape::square ? core::Shape::keep : core::Shape::square; }

void OutputSettings::step_brightness(int steps) {
    adjustments.brightness = stepped_adjustment(adjustments.brightness, steps);
}

void OutputSettings::step_contrast(int steps) {
    adjustments.contrast = stepped_adjustment(adjustments.contrast, steps);
}

void OutputSettings::step_saturation(int steps) {
    adjustments.saturation = stepped_adjustment(adjustments.saturation, steps);
}

}  // namespace editor
