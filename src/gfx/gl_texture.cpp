#include "gfx/gl_texture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gfx/graphics_error.h"

namespace gfx {
namespace {

struct GlFormat {
    GLenum internal_format;
    GLenum format;
};

#ifdef __EMSCRIPTEN__
// WebGL 1 knows neither BGR(A) nor row lengths, and takes the format itself as
// the internal format: rows are packed, with red and blue swapped when the
// buffer holds BGR(A).
constexpr bool webgl = true;

GlFormat gl_format(base::PixelFormat format) {
    switch (format) {
    case base::PixelFormat::bgr24:
    case base::PixelFormat::rgb24: return {GL_RGB, GL_RGB};
    case base::PixelFormat::bgra32:
    case base::PixelFormat::rgba32: return {GL_RGBA, GL_RGBA};
    }
    return {GL_RGBA, GL_RGBA};
}
#else
constexpr bool webgl = false;

GlFormat gl_format(base::PixelFormat format) {
    switch (format) {
    case base::PixelFormat::bgr24: return {GL_RGB8, GL_BGR};
    case base::PixelFormat::bgra32: return {GL_RGBA8, GL_BGRA};
    case base::PixelFormat::rgb24: return {GL_RGB8, GL_RGB};
    case base::PixelFormat::rgba32: return {GL_RGBA8, GL_RGBA};
    }
    return {GL_RGBA8, GL_BGRA};
}
#endif

bool is_bgr(base::PixelFormat format) {
    return format == base::PixelFormat::bgr24 || format == base::PixelFormat::bgra32;
}

void check_gl(const char* what) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        throw GraphicsError(std::string(what) + ": OpenGL error " + std::to_string(error));
    }
}

// Tells GL how the buffer's rows lie in memory. Returns false when no unpack
// setting describes the pitch, so the rows must be packed first.
bool set_unpack_layout(const base::PixelBuffer& pixels) {
    if (webgl) return false;
    const int bpp = base::bytes_per_pixel(pixels.format());
    const int packed = pixels.width() * bpp;
    if (pixels.pitch() % bpp == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.pitch() / bpp);
        return true;
    }
    for (int alignment : {2, 4, 8}) {
        if ((packed + alignment - 1) / alignment * alignment == pixels.pitch()) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            return true;
        }
    }
    return false;
}

}  // namespace

GlTexture::GlTexture(GlTexture&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      life_(std::move(other.life_)),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
        life_ = std::move(other.life_);
        width_ = other.width_;
        height_ = other.height_;
        format_ = other.format_;
    }
    return *this;
}

GlTexture::~GlTexture() { release(); }

void GlTexture::release() {
    if (id_ != 0 && life_ && life_->alive) {
        glDeleteTextures(1, &id_);
    }
    id_ = 0;
    life_.reset();
    width_ = 0;
    height_ = 0;
}

bool GlTexture::usable_in(const std::shared_ptr<ContextLife>& life) const {
    return id_ != 0 && life_ == life && life_->alive;
}

void GlTexture::upload(const std::shared_ptr<ContextLife>& life, int max_texture_size, const base::PixelBuffer& pixels,
                       Sampling sampling) {
    if (pixels.is_empty()) {
        throw GraphicsError("cannot make a texture of an empty picture");
    }
    if (pixels.width() > max_texture_size || pixels.height() > max_texture_size) {
        throw GraphicsError("picture of " + std::to_string(pixels.width()) + "x" + std::to_string(pixels.height()) +
                            " pixels is larger than the largest texture (" + std::to_string(max_texture_size) + ")");
    }
    if (!usable_in(life)) {
        release();
        glGenTextures(1, &id_);
        check_gl("cannot create a texture");
        life_ = life;
        glBindTexture(GL_TEXTURE_2D, id_);
        const GLint filter = sampling == Sampling::smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, id_);
    }

    const GlFormat format = gl_format(pixels.format());
    const std::uint8_t* data = pixels.row(0);
    std::vector<std::uint8_t> packed;
    if (!set_unpack_layout(pixels)) {
        const std::size_t row_bytes = static_cast<std::size_t>(pixels.width()) * base::bytes_per_pixel(pixels.format());
        packed.resize(row_bytes * static_cast<std::size_t>(pixels.height()));
        for (int y = 0; y < pixels.height(); ++y) {
            std::copy_n(pixels.row(y), row_bytes, packed.data() + row_bytes * y);
        }
        if (webgl && is_bgr(pixels.format())) {
            const std::size_t bpp = static_cast<std::size_t>(base::bytes_per_pixel(pixels.format()));
            for (std::size_t i = 0; i < packed.size(); i += bpp) std::swap(packed[i], packed[i + 2]);
        }
        data = packed.data();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (!webgl) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }

    const bool same_storage = width_ == pixels.width() && height_ == pixels.height() && format_ == pixels.format();
    if (same_storage) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width(), pixels.height(), format.format, GL_UNSIGNED_BYTE, data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format.internal_format), pixels.width(), pixels.height(), 0,
                     format.format, GL_UNSIGNED_BYTE, data);
    }
    if (!webgl) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        width_ = 0;  // the storage is in doubt: define it anew next time
        height_ = 0;
        throw GraphicsError("cannot upload a picture of " + std::to_string(pixels.width()) + "x" +
                            std::to_string(pixels.height()) + " pixels: OpenGL error " + std::to_string(error));
    }
    width_ = pixels.width();
    height_ = pixels.height();
    format_ = pixels.format();
}

void GlTexture::draw_quad(base::RectF dest) const {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id_);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(dest.left, dest.top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(dest.right, dest.top);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(dest.right, dest.bottom);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(dest.left, dest.bottom);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void GlTexture::draw(base::RectF dest) const {
    // Replace rather than modulate by white, so texels reach the screen unchanged.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    draw_quad(dest);
}

void GlTexture::draw_tinted(base::RectF dest, Color tint) const {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(tint.r, tint.g, tint.b, tint.a);
    draw_quad(dest);
}

}  // namespace gfx
