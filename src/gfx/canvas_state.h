#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <memory>

#include "gfx/canvas.h"
#include "gfx/gl_texture.h"
#include "gfx/text_cache.h"

namespace gfx {

// What a window shares with every handle of its graphic context. The window
// detaches it when it closes; handles kept after that cannot draw.
struct Canvas::State {
    SDL_Window* window = nullptr;  // null once the window has closed
    int width = 0;
    int height = 0;
    int max_texture_size = 0;
    std::shared_ptr<ContextLife> life = std::make_shared<ContextLife>();
    PFNGLBLENDFUNCSEPARATEPROC blend_func_separate = nullptr;
    TextCache text_cache;
};

// The state of a canvas that can be drawn through. Throws GraphicsError for an
// empty canvas or one whose window has closed.
Canvas::State& drawable_state(const Canvas& canvas);

}  // namespace gfx
