#pragma once

#include <string>

#include "gfx/geometry.h"

namespace editor {

// Where the editor view puts the results and their captions. The result
// rectangles have top > bottom: the output images hold the picture bottom row
// first, so drawing them mirrored shows them upright.
struct EditorLayout {
    gfx::RectF true_size_rect;
    gfx::PointF size_caption;
    gfx::RectF zoomed_rect;
    gfx::PointF zoom_caption;
    gfx::PointF selection_caption;
};

// For a result of `width` x `height` pixels, an enlargement factor
// `zoom_factor` and the preview drawn at `preview_rect` (window pixels).
EditorLayout editor_layout(int width, int height, int zoom_factor, const gfx::RectF& preview_rect);

struct EditorCaptions {
    std::string size;       // "32x32"
    std::string zoom;       // "x4 (128x128)"
    std::string selection;  // "selection: 200x200, (100, 50)"
};

EditorCaptions editor_captions(int width, int height, int zoom_factor, gfx::Rect selection);

}  // namespace editor
