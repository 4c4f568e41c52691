#pragma once

#include <vector>

#include "core/pixelation.h"
#include "gfx/canvas.h"
#include "gfx/image.h"

namespace editor {

// The palette's part of the editor view, only while a palette is on: one
// caption line and a swatch of each of its colours; below them, the output
// settings that are not at their defaults.
class PaletteView {
public:
    // Remakes the swatches for the pixelation's palette colours.
    void refresh(const core::Pixelation& pixelation, const gfx::Canvas& canvas);
    // Draws the caption and the swatches of the last refresh.
    void draw(gfx::Canvas& canvas, const core::Pixelation& pixelation) const;
    // Draws a line for each output setting that is not at its default, below
    // the swatches (or in their place while no palette is on).
    void draw_settings(gfx::Canvas& canvas, const core::Pixelation& pixelation) const;

private:
    // One image per row of swatches, a pixel per colour.
    std::vector<gfx::Image> swatch_rows_;
};

}  // namespace editor
