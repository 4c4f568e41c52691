#include "editor/palette_layout.h"

#include <algorithm>

namespace editor {

namespace {

constexpr float area_left = 480.0f;
// The caption's glyphs stand above its baseline, clear of y 400.
constexpr float caption_baseline = 416.0f;
constexpr float swatches_top = 426.0f;
constexpr int few_colours = 32;
constexpr int large_cell = 16;
constexpr int large_cells_per_row = 16;
constexpr int small_cell = 8;
constexpr int small_cells_per_row = 32;

}  // namespace

PaletteLayout palette_layout(int count) {
    PaletteLayout layout;
    layout.caption = {area_left, caption_baseline};
    const bool few = count <= few_colours;
    layout.cell = few ? large_cell : small_cell;
    const int per_row = few ? large_cells_per_row : small_cells_per_row;
    const float cell = static_cast<float>(layout.cell);
    float top = swatches_top;
    for (int first = 0; first < count; first += per_row) {
        const int in_row = std::min(per_row, count - first);
        layout.rows.push_back({area_left, top, area_left + cell * static_cast<float>(in_row), top + cell});
        layout.row_counts.push_back(in_row);
        top += cell;
    }
    return layout;
}

}  // namespace editor
