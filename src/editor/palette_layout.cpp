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
constexpr float area_top = 400.0f;
// The setting lines stay above the status line's glyphs (baseline 580, 12 pixels high).
constexpr float lines_bottom = 566.0f;
constexpr float second_column_left = 640.0f;
constexpr float line_gap = 3.0f;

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

std::vector<base::PointF> setting_line_positions(const PaletteLayout* palette, int line_count, int line_height) {
    float top = area_top;
    if (palette != nullptr) top = palette->rows.empty() ? palette->caption.y : palette->rows.back().bottom;
    const float step = static_cast<float>(line_height) + line_gap;
    std::vector<base::PointF> positions;
    float left = area_left;
    float baseline = top + step;
    for (int i = 0; i < line_count; ++i) {
        if (baseline > lines_bottom && left == area_left) {
            left = second_column_left;
            baseline = top + step;
        }
        positions.push_back({left, baseline});
        baseline += step;
    }
    return positions;
}

}  // namespace editor
