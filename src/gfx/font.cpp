#include "gfx/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/canvas_state.h"
#include "gfx/graphics_error.h"

namespace gfx {
namespace {

// Keeps SDL_ttf initialised (its set-up is reference counted): fonts are
// program-wide objects released after the display library has shut down.
class TtfLibrary {
public:
    TtfLibrary() {
        if (TTF_Init() != 0) {
            throw GraphicsError(std::string("cannot start the font renderer: ") + TTF_GetError());
        }
    }
    ~TtfLibrary() { TTF_Quit(); }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
};

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

std::uint64_t next_font_id() {
    static std::uint64_t last_id = 0;
    return ++last_id;
}

int to_whole_pixel(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

}  // namespace

struct Font::Impl {
    TtfLibrary library;  // first member: outlives the font below
    std::unique_ptr<TTF_Font, FontCloser> font;
    std::uint64_t id = next_font_id();  // names this font's lines in text caches
    int ascent = 0;
    int height = 0;
    int line_step = 0;
};

Font::Font(const Canvas& /*canvas*/, const std::string& family, int pixel_height) {
    if (pixel_height <= 0) {
        throw GraphicsError("font height must be positive, not " + std::to_string(pixel_height));
    }
    const std::string file = find_system_font_file(family);
    auto impl = std::make_shared<Impl>();
    impl->font.reset(TTF_OpenFont(file.c_str(), pixel_height));
    if (!impl->font) {
        throw GraphicsError("cannot open font " + file + ": " + TTF_GetError());
    }
    // The point size whose whole height (ascent + descent) is pixel_height, or
    // the largest below it; the smallest size if even that is taller.
    for (int point_size = pixel_height; point_size >= 1; --point_size) {
        if (TTF_SetFontSize(impl->font.get(), point_size) != 0) {
            throw GraphicsError("cannot size font " + file + ": " + TTF_GetError());
        }
        if (TTF_FontHeight(impl->font.get()) <= pixel_height) {
            break;
        }
    }
    impl->ascent = TTF_FontAscent(impl->font.get());
    impl->height = TTF_FontHeight(impl->font.get());
    impl->line_step = TTF_FontLineSkip(impl->font.get());
    impl_ = std::move(impl);
}

int Font::ascent() const { return impl_ ? impl_->ascent : 0; }

int Font::height() const { return impl_ ? impl_->height : 0; }

int Font::line_step() const { return impl_ ? impl_->line_step : 0; }

int Font::text_width(const std::string& text) const {
    int width = 0;
    if (!impl_ || text.empty() || TTF_SizeUTF8(impl_->font.get(), text.c_str(), &width, nullptr) != 0) return 0;
    return width;
}

namespace {

// Renders one line in white with coverage as alpha, to be tinted when drawn.
TextLine render_line(TTF_Font* font, const std::string& text, const Canvas::State& state) {
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), white));
    if (!surface) {
        throw GraphicsError("cannot render text \"" + text + "\": " + TTF_GetError());
    }
    if (surface->format->format != SDL_PIXELFORMAT_BGRA32) {
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_BGRA32, 0));
        if (!surface) {
            throw GraphicsError(std::string("cannot convert rendered text: ") + SDL_GetError());
        }
    }
    const base::PixelBuffer pixels =
        base::PixelBuffer::wrap(surface->w, surface->h, base::PixelFormat::bgra32, surface->pitch,
                                static_cast<std::uint8_t*>(surface->pixels), nullptr);
    TextLine line;
    line.texture.upload(state.life, state.max_texture_size, pixels, Sampling::nearest);
    line.width = surface->w;
    line.height = surface->h;
    return line;
}

}  // namespace

void Font::draw_text(Canvas& canvas, base::PointF baseline_left, const std::string& text, Color color) const {
    Canvas::State& state = drawable_state(canvas);
    if (!impl_) {
        throw GraphicsError("drawing text with an empty font");
    }
    // Whole pixels keep the glyphs as rendered, without resampling.
    const int left = to_whole_pixel(baseline_left.x);
    int baseline = to_whole_pixel(baseline_left.y);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line_text = text.substr(start, end - start);
        line_text.erase(std::remove(line_text.begin(), line_text.end(), '\r'), line_text.end());
        if (!line_text.empty()) {
            TextLine* line = state.text_cache.find(impl_->id, line_text);
            if (line == nullptr) {
                line = &state.text_cache.insert(impl_->id, line_text, render_line(impl_->font.get(), line_text, state));
            }
            // The rendered line's top row lies one ascent above its baseline.
            const float top = static_cast<float>(baseline - impl_->ascent);
            line->texture.draw_tinted(base::RectF{static_cast<float>(left), top, static_cast<float>(left + line->width),
                                                  top + static_cast<float>(line->height)},
                                      color);
        }
        baseline += impl_->line_step;
        start = end + 1;
    }
}

}  // namespace gfx
