#include "app/status_line_view.h"

#include <string>

#include "app/status_line.h"
#include "editor/ui_fonts.h"
#include "gfx/color.h"

namespace app {

namespace {

constexpr base::PointF status_baseline_left{status_line_left, status_line_baseline};
constexpr gfx::Color status_colour = gfx::colors::black;

}  // namespace

void StatusLineView::draw(gfx::Canvas& canvas, const std::string& text) const {
    if (text.empty()) return;
    editor::ui_fonts[editor::caption_font].draw_text(canvas, status_baseline_left, text, status_colour);
}

}  // namespace app
