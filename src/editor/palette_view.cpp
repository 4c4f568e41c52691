#include "editor/palette_view.h"

#include <cstdint>
#include <optional>
#include <string>

#include "editor/palette_layout.h"
#include "editor/ui_fonts.h"
#include "gfx/color.h"
#include "messages/messages.h"

namespace editor {

namespace {

constexpr gfx::Color caption_colour = gfx::colors::black;
constexpr std::uint8_t opaque = 255;
// Around each swatch, so that a colour equal to the background still shows.
constexpr gfx::Color swatch_border = gfx::colors::black;

}  // namespace

void PaletteView::refresh(const core::Pixelation& pixelation, const gfx::Canvas& canvas) {
    swatch_rows_.clear();
    const std::vector<core::Rgb8>& colours = pixelation.palette_colours();
    const PaletteLayout layout = palette_layout(static_cast<int>(colours.size()));
    // One pixel per colour, drawn `cell` times larger with nearest sampling.
    std::size_t next = 0;
    for (const int count : layout.row_counts) {
        base::PixelBuffer pixels(count, 1, base::PixelFormat::bgra32);
        std::uint8_t* p = pixels.row(0);
        for (int i = 0; i < count; ++i, ++next, p += 4) {
            const core::Rgb8 c = colours[next];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = opaque;
        }
        swatch_rows_.emplace_back(canvas, pixels, base::Rect{0, 0, count, 1});
    }
}

void PaletteView::draw(gfx::Canvas& canvas, const core::Pixelation& pixelation) const {
    if (!pixelation.palette()) return;
    const std::vector<core::Rgb8>& colours = pixelation.palette_colours();
    const PaletteLayout layout = palette_layout(static_cast<int>(colours.size()));
    const std::string caption = messages::palette_caption(pixelation.palette()->palette.name,
                                                          static_cast<int>(colours.size()), pixelation.dither());
    ui_fonts[caption_font].draw_text(canvas, layout.caption, caption, caption_colour);
    const float cell = static_cast<float>(layout.cell);
    for (std::size_t r = 0; r < swatch_rows_.size() && r < layout.rows.size(); ++r) {
        const base::RectF& row = layout.rows[r];
        swatch_rows_[r].draw(canvas, row);
        for (int i = 0; i < layout.row_counts[r]; ++i) {
            const float left = row.left + cell * static_cast<float>(i);
            canvas.draw_outline({left, row.top, left + cell, row.bottom}, swatch_border);
        }
    }
}

void PaletteView::draw_settings(gfx::Canvas& canvas, const core::Pixelation& pixelation) const {
    const std::vector<std::string> lines = messages::changed_setting_lines(pixelation);
    if (lines.empty()) return;
    const gfx::Font& font = ui_fonts[caption_font];
    const std::optional<PaletteLayout> layout =
        pixelation.palette()
            ? std::optional<PaletteLayout>(palette_layout(static_cast<int>(pixelation.palette_colours().size())))
            : std::nullopt;
    const std::vector<base::PointF> positions =
        setting_line_positions(layout ? &*layout : nullptr, static_cast<int>(lines.size()), font.height());
    for (std::size_t i = 0; i < lines.size(); ++i) font.draw_text(canvas, positions[i], lines[i], caption_colour);
}

}  // namespace editor
