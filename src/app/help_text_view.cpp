#include "app/help_text_view.h"

#include "app/screen_text.h"
#include "gfx/color.h"

namespace app {

namespace {

constexpr const char* help_text =
    "Click and drag mouse to select (only topleft->bottomright works for now)\r\n"
    "Arrow keys: move selection\r\n"
    "Shift+arrow keys: resize selection\r\n"
    "Use CTRL to jump by 10px at a time\r\n"
    "+ or -: change target output size\r\n"
    "* or /: change zoom level\r\n"
    "(S)ave output\r\n"
    "(L)oad an image / Load an (X)ML\r\n";

constexpr base::PointF help_position{10.0f, 470.0f};
constexpr std::size_t help_font = 2;  // Verdana 14

}  // namespace

void HelpTextView::draw(gfx::Canvas& canvas) const {
    draw_buffered_text(help_font, canvas, help_position, help_text, gfx::colors::dark_blue);
}

}  // namespace app
