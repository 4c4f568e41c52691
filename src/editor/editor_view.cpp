#include "editor/editor_view.h"

#include <utility>

#include "editor/display_image.h"
#include "editor/editor_layout.h"
#include "editor/ui_fonts.h"
#include "gfx/color.h"

namespace editor {

namespace {

constexpr gfx::Color outline_grey{0.8f, 0.8f, 0.8f, 1.0f};
constexpr gfx::Color caption_colour = gfx::colors::black;

gfx::Image preview_image(const base::PixelBuffer& pixels, const gfx::Canvas& canvas) {
    if (pixels.is_empty()) return gfx::Image();
    return gfx::Image(canvas, pixels, base::Rect{0, 0, pixels.width(), pixels.height()}, gfx::Sampling::smooth);
}

}  // namespace

EditorView::EditorView(const ImageDocument& document, gfx::Canvas canvas)
    : document_(document), gc_(std::move(canvas)), source_image_(preview_image(document.preview_pixels(), gc_)) {}

void EditorView::refresh() {
    if (!document_.is_open()) return;
    const core::Pixelation& pixelation = document_.pixelation();
    if (shown_version_ == pixelation.version()) return;
    update_display_image(output_image_, pixelation.output(0), gc_);
    palette_view_.refresh(pixelation, gc_);
    shown_version_ = pixelation.version();
}

const gfx::Image& EditorView::output_image() {
    refresh();
    return output_image_;
}

void EditorView::draw() {
    if (!document_.is_open()) return;
    refresh();
    const int width = output_image_.width();
    const int height = output_image_.height();
    const int zoom_factor = 1 << document_.zoom();
    const base::Rect& selection = document_.selection();
    const PreviewMapping& preview = document_.preview();
    const EditorLayout layout = editor_layout(width, height, zoom_factor, preview.rect());
    const EditorCaptions captions = editor_captions(width, height, zoom_factor, selection);
    const gfx::Font& font = ui_fonts[caption_font];

    source_image_.draw(gc_, preview.rect());
    gc_.draw_outline(preview.to_window(selection), outline_grey);
    output_image_.draw(gc_, layout.true_size_rect);
    font.draw_text(gc_, layout.size_caption, captions.size, caption_colour);
    // Every enlargement is output 0 with each pixel repeated 2^zoom times,
    // which is what drawing output 0's image that much larger with nearest
    // sampling shows; sharing the image spares an upload per rebuild.
    output_image_.draw(gc_, layout.zoomed_rect);
    font.draw_text(gc_, layout.zoom_caption, captions.zoom, caption_colour);
    font.draw_text(gc_, layout.selection_caption, captions.selection, caption_colour);
    // Last, over an enlargement that reaches into its corner.
    palette_view_.draw(gc_, document_.pixelation());
    palette_view_.draw_settings(gc_, document_.pixelation());
}

}  // namespace editor
