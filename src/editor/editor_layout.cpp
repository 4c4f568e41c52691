#include "editor/editor_layout.h"

#include <cstdio>

namespace editor {

namespace {

constexpr int true_size_left = 30;
constexpr int true_size_centre_y = 350;
constexpr int zoomed_left = 350;
constexpr int zoomed_centre_y = 300;
// Caption baselines sit this far below what they describe.
constexpr int caption_gap = 15;

constexpr std::size_t caption_capacity = 100;

float to_float(int value) { return static_cast<float>(value); }

// A result drawn mirrored: the rectangle's top is its lower edge on screen.
base::RectF mirrored_rect(int left, int lower_edge, int width, int height) {
    return {to_float(left), to_float(lower_edge), to_float(left + width), to_float(lower_edge) - to_float(height)};
}

template <typename... Args>
std::string format_caption(const char* format, Args... args) {
    char text[caption_capacity];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

}  // namespace

EditorLayout editor_layout(int width, int height, int zoom_factor, const base::RectF& preview_rect) {
    // Integer halving keeps both results on the pixel grid.
    const int true_size_lower = true_size_centre_y + height / 2;
    const int zoomed_width = zoom_factor * width;
    const int zoomed_height = zoom_factor * height;
    const int zoomed_lower = zoomed_centre_y + zoomed_height / 2;

    EditorLayout layout;
    layout.true_size_rect = mirrored_rect(true_size_left, true_size_lower, width, height);
    layout.size_caption = {to_float(true_size_left), to_float(true_size_lower + caption_gap)};
    layout.zoomed_rect = mirrored_rect(zoomed_left, zoomed_lower, zoomed_width, zoomed_height);
    layout.zoom_caption = {to_float(zoomed_left), to_float(zoomed_lower + caption_gap)};
    layout.selection_caption = {preview_rect.left, preview_rect.height() + preview_rect.top + to_float(caption_gap)};
    return layout;
}

EditorCaptions editor_captions(int width, int height, int zoom_factor, base::Rect selection) {
    return {
        format_caption("%dx%d", width, height),
        format_caption("x%d (%dx%d)", zoom_factor, zoom_factor * width, zoom_factor * height),
        format_caption("selection: %dx%d, (%d, %d)", selection.width(), selection.height(), selection.left,
                       selection.top),
    };
}

}  // namespace editor
