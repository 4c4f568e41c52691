#include "editor/ui_fonts.h"

#include <array>

namespace editor {

// Filled by create_fonts once the window is open; released at program exit,
// last entry first.
std::array<gfx::Font, 4> ui_fonts;

namespace {

constexpr const char* ui_typeface = "Verdana";
constexpr std::array<int, 4> ui_font_heights = {10, 12, 14, 30};

}  // namespace

void create_fonts(gfx::Canvas canvas) {
    for (std::size_t index = 0; index < ui_fonts.size(); ++index) {
        ui_fonts[index] = gfx::Font(canvas, ui_typeface, ui_font_heights[index]);
    }
}

}  // namespace editor
