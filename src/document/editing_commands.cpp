// The editing commands: each turns one user action into a requested selection
// or target size and hands it to set_selection_and_size, which refuses what
// does not fit and rebuilds the outputs either way.

#include "document/image_document.h"
#include "document/round_half_up.h"

namespace {

// The preview's top-left corner in the window.
constexpr float preview_offset = 10.0f;
constexpr int fine_step = 1;
constexpr int coarse_step = 10;
// A size argument that leaves the target size as it is.
constexpr int keep_size = -1;
// A rectangle that is always refused: size changes leave the selection alone.
constexpr gfx::RectF keep_selection{0.0f, 0.0f, -1.0f, -1.0f};
// Bounds of the power-of-two searches; the target size never leaves 1..64.
constexpr int highest_exponent = 10;

float window_to_source(int window_coordinate, float scale) {
    return scale * (static_cast<float>(window_coordinate) - preview_offset);
}

// The source position of a window coordinate, rounded to a whole pixel.
float whole_source_pixel(int window_coordinate, float scale) {
    return static_cast<float>(document::round_half_up(window_to_source(window_coordinate, scale)));
}

int step_for(bool coarse) { return coarse ? coarse_step : fine_step; }

}  // namespace

void ImageDocument::select_by_drag(int press_x, int press_y, int release_x, int release_y) {
    const gfx::RectF dragged{
        whole_source_pixel(press_x, scale_x),
        whole_source_pixel(press_y, scale_y),
        whole_source_pixel(release_x, scale_x),
        whole_source_pixel(release_y, scale_y),
    };
    set_selection_and_size(dragged, keep_size, keep_size);
}

void ImageDocument::grow_target() {
    int exponent = 0;
    while (exponent < highest_exponent && (1 << exponent) < target_width) ++exponent;
    const int size = 1 << (exponent + 1);
    set_selection_and_size(keep_selection, size, size);
}

void ImageDocument::shrink_target() {
    int exponent = highest_exponent;
    while (exponent > 0 && (1 << exponent) > target_width) --exponent;
    // Halving 1 gives 0, which set_selection_and_size refuses.
    const int size = exponent == 0 ? 0 : 1 << (exponent - 1);
    set_selection_and_size(keep_selection, size, size);
}

void ImageDocument::move_selection(bool coarse, int dx, int dy) {
    const int step = step_for(coarse);
    const gfx::RectF moved{
        static_cast<float>(selection.left + dx * step),
        static_cast<float>(selection.top + dy * step),
        static_cast<float>(selection.right + dx * step),
        static_cast<float>(selection.bottom + dy * step),
    };
    set_selection_and_size(moved, keep_size, keep_size);
}

void ImageDocument::resize_selection(bool coarse, int dx, int dy) {
    const int step = step_for(coarse);
    const gfx::RectF resized{
        static_cast<float>(selection.left),
        static_cast<float>(selection.top),
        static_cast<float>(selection.right + dx * step),
        static_cast<float>(selection.bottom + dy * step),
    };
    set_selection_and_size(resized, keep_size, keep_size);
}
