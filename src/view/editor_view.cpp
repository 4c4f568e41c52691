// The editor view: the preview with the selection outlined, the result at its
// true size and enlarged, and their captions.

#include "app/application.h"
#include "document/image_document.h"
#include "gfx/color.h"
#include "view/editor_layout.h"

namespace {

constexpr gfx::Color outline_grey{0.8f, 0.8f, 0.8f, 1.0f};
constexpr gfx::Color caption_colour = gfx::colors::black;
// Verdana 12.
constexpr int caption_font = 1;

}  // namespace

// Nothing is kept from one frame to the next: the layout and the captions are worked out anew from
// the result's current size, the zoom and the selection, so a change to these shows at the next
// draw.
void ImageDocument::draw() {
    const int width = output_image.width();
    const int height = output_image.height();
    // zoom is an exponent, not a factor: 0 gives 1, 3 gives 8. It must not be negative, since such
    // a shift is undefined.
    const int zoom_factor = 1 << zoom;
    const view::EditorLayout layout = view::editor_layout(width, height, zoom_factor, preview_rect.height());
    const view::EditorCaptions captions = view::editor_captions(width, height, zoom_factor, selection);
    const gfx::Font& font = ui_fonts[caption_font];

    source_image.draw(gc, preview_rect);
    // Comes after the preview, which would otherwise paint over it.
    gc.draw_outline(view::selection_outline(selection, scale_x, scale_y), outline_grey);
    output_image.draw(gc, layout.true_size_rect);
    font.draw_text(gc, layout.size_caption, captions.size, caption_colour);
    zoomed_image.draw(gc, layout.zoomed_rect);
    font.draw_text(gc, layout.zoom_caption, captions.zoom, caption_colour);
    font.draw_text(gc, layout.selection_caption, captions.selection, caption_colour);
}
