#pragma once

#include <SDL_opengl.h>

#include <memory>

#include "gfx/color.h"
#include "base/geometry.h"
#include "gfx/image.h"
#include "base/pixel_buffer.h"

namespace gfx {

// Whether a GL context still exists. Textures keep it so that one released
// after its window has closed does not call into a context that is gone.
struct ContextLife {
    bool alive = true;
};

// One GL texture, deleted with this object while its context lives.
class GlTexture {
public:
    GlTexture() = default;
    GlTexture(GlTexture&& other) noexcept;
    GlTexture& operator=(GlTexture&& other) noexcept;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    // True when the texture exists in the context that `life` stands for.
    bool usable_in(const std::shared_ptr<ContextLife>& life) const;

    // Makes the texture hold `pixels`, creating it in the current context
    // (described by `life`) when it is not usable there. Reuses the texture's
    // storage when size and format stay. Throws GraphicsError.
    void upload(const std::shared_ptr<ContextLife>& life, int max_texture_size, const base::PixelBuffer& pixels,
                Sampling sampling);

    // Draws the whole texture into `dest`: first row at dest.top, last row at
    // dest.bottom, texel colours as they are.
    void draw(base::RectF dest) const;
    // The same with every texel's colour multiplied by `tint`.
    void draw_tinted(base::RectF dest, Color tint) const;

private:
    void release();
    void draw_quad(base::RectF dest) const;

    GLuint id_ = 0;
    std::shared_ptr<ContextLife> life_;
    int width_ = 0;
    int height_ = 0;
    base::PixelFormat format_ = base::PixelFormat::bgra32;
};

}  // namespace gfx
