#include "gfx/image.h"

#include <algorithm>
#include <string>

#include "gfx/canvas_state.h"
#include "gfx/gl_texture.h"
#include "gfx/graphics_error.h"

namespace gfx {

struct Image::Data {
    base::PixelBuffer pixels;
    Sampling sampling = Sampling::nearest;
    bool changed = true;  // the texture does not show the pixels yet
    GlTexture texture;
};

namespace {

base::PixelBuffer copy_part(const base::PixelBuffer& pixels, base::Rect part) {
    base::PixelBuffer copy(part.width(), part.height(), pixels.format());
    const int bpp = base::bytes_per_pixel(pixels.format());
    const std::size_t row_bytes = static_cast<std::size_t>(part.width()) * bpp;
    for (int y = 0; y < part.height(); ++y) {
        const std::uint8_t* source = pixels.row(part.top + y) + static_cast<std::ptrdiff_t>(part.left) * bpp;
        std::copy_n(source, row_bytes, copy.row(y));
    }
    return copy;
}

}  // namespace

Image::Image(const Canvas& canvas, const base::PixelBuffer& pixels, base::Rect part, Sampling sampling) {
    // The texture is made at the first draw, in the context drawn into; a
    // picture too large for the window's context is refused here already.
    if (pixels.is_empty()) {
        throw GraphicsError("cannot make an image of an empty pixel buffer");
    }
    if (!base::fits_in(part, pixels.width(), pixels.height())) {
        throw GraphicsError("image part lies outside its pixel buffer");
    }
    if (!canvas.is_empty() && canvas.state()->life->alive) {
        const int max_size = canvas.state()->max_texture_size;
        if (part.width() > max_size || part.height() > max_size) {
            throw GraphicsError("picture of " + std::to_string(part.width()) + "x" + std::to_string(part.height()) +
                                " pixels is larger than the largest texture (" + std::to_string(max_size) + ")");
        }
    }
    auto data = std::make_shared<Data>();
    const bool whole = part == base::Rect{0, 0, pixels.width(), pixels.height()};
    data->pixels = whole ? pixels : copy_part(pixels, part);
    data->sampling = sampling;
    data_ = std::move(data);
}

int Image::width() const { return data_ ? data_->pixels.width() : 0; }

int Image::height() const { return data_ ? data_->pixels.height() : 0; }

Sampling Image::sampling() const { return data_ ? data_->sampling : Sampling::nearest; }

const base::PixelBuffer& Image::pixels() const {
    static const base::PixelBuffer no_pixels;
    return data_ ? data_->pixels : no_pixels;
}

base::PixelBuffer& Image::pixels_for_update() {
    if (!data_) {
        throw GraphicsError("updating the pixels of an empty image");
    }
    data_->changed = true;
    return data_->pixels;
}

void Image::draw(Canvas& canvas, base::RectF dest) const {
    Canvas::State& state = drawable_state(canvas);
    if (!data_) {
        throw GraphicsError("drawing an empty image");
    }
    Data& data = *data_;
    if (data.changed || !data.texture.usable_in(state.life)) {
        data.texture.upload(state.life, state.max_texture_size, data.pixels, data.sampling);
        data.changed = false;
    }
    data.texture.draw(dest);
}

}  // namespace gfx
