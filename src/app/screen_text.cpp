#include "app/screen_text.h"

#include <cstdio>

#include "editor/ui_fonts.h"

namespace app {

namespace {

// Texts are formatted into fixed buffers of this many characters, terminator included.
constexpr std::size_t text_buffer_size = 400;

}  // namespace

void draw_buffered_text(std::size_t font, gfx::Canvas& canvas, base::PointF position, const char* text,
                        gfx::Color color) {
    char buffer[text_buffer_size];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    editor::ui_fonts[font].draw_text(canvas, position, buffer, color);
}

}  // namespace app
