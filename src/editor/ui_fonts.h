#pragma once

#include <array>

#include "gfx/canvas.h"
#include "gfx/font.h"

namespace editor {

// The program-wide fonts: Verdana 10, 12, 14 and 30 pixels high.
extern std::array<gfx::Font, 4> ui_fonts;
void create_fonts(gfx::Canvas canvas);

// The captions' font: Verdana 12.
inline constexpr int caption_font = 1;

}  // namespace editor
