#include "app/key_help_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/pixel_buffer.h"
#include "editor/ui_fonts.h"
#include "gfx/color.h"
#include "messages/messages.h"

namespace app {

namespace {

constexpr base::RectF panel{480.0f, 400.0f, 800.0f, 600.0f};
constexpr float margin = 4.0f;
constexpr float key_column_width = 84.0f;
constexpr int key_help_font = 0;  // Verdana 10
constexpr float line_spacing = 3.0f;
constexpr gfx::Color key_colour = gfx::colors::dark_blue;
constexpr gfx::Color action_colour = gfx::colors::black;

std::uint8_t channel(float value) { return static_cast<std::uint8_t>(value * 255.0f + 0.5f); }

}  // namespace

void KeyHelpView::draw(gfx::Canvas& canvas) {
    if (background_.is_empty()) {
        base::PixelBuffer pixel(1, 1, base::PixelFormat::bgra32);
        const gfx::Color colour = gfx::colors::dark_gray;
        std::uint8_t* p = pixel.row(0);
        p[0] = channel(colour.b);
        p[1] = channel(colour.g);
        p[2] = channel(colour.r);
        p[3] = channel(colour.a);
        background_ = gfx::Image(canvas, pixel, base::Rect{0, 0, 1, 1});
    }
    background_.draw(canvas, panel);

    const gfx::Font& font = editor::ui_fonts[key_help_font];
    const std::vector<messages::KeyHelp>& keys = messages::window_keys();
    // Every row fits in the panel's height: the lines close up when there are many.
    const float available = panel.bottom - panel.top - 2.0f * margin;
    const float step =
        std::min(static_cast<float>(font.height()) + line_spacing, available / static_cast<float>(keys.size()));
    float baseline = panel.top + margin + step;
    for (const messages::KeyHelp& key : keys) {
        font.draw_text(canvas, {panel.left + margin, baseline}, key.keys, key_colour);
        font.draw_text(canvas, {panel.left + margin + key_column_width, baseline}, key.action, action_colour);
        baseline += step;
    }
}

}  // namespace app
