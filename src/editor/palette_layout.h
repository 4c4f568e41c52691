#pragma once

#include <vector>

#include "base/geometry.h"

namespace editor {

// Where the palette's caption and swatches go: the free area right of the
// help text and below the results (x from 480, y from 400), so that nothing
// else on the screen moves when a palette is chosen.
struct PaletteLayout {
    base::PointF caption;  // baseline left
    // One rectangle per row of swatches, each `cell` pixels square.
    std::vector<base::RectF> rows;
    std::vector<int> row_counts;
    int cell = 0;
};

// The layout for `count` colours (1 to 256): 16 swatches of 16 pixels a row
// up to 32 colours, else 32 swatches of 8 pixels a row (8 rows at most).
PaletteLayout palette_layout(int count);

// Where the settings panel's lines go (baseline left of each), below the
// swatches of `palette` (none: from the top of the free area) and above the
// status line; when they do not fit in one column, the rest go in a second
// one to the right. `line_height` is the font's.
std::vector<base::PointF> setting_line_positions(const PaletteLayout* palette, int line_count, int line_height);

}  // namespace editor
