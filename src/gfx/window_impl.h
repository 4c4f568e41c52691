#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "gfx/canvas_state.h"
#include "gfx/window.h"

namespace gfx {

struct SdlWindowDestroyer {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// SDL_GLContext is a plain pointer type; this owns one.
struct GlContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

struct Window::Impl {
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Detaches the graphic context from every canvas handle before the
    // context and the window go.
    ~Impl();

    // Declared in release order reversed: the context goes before its window.
    std::unique_ptr<SDL_Window, SdlWindowDestroyer> window;
    std::unique_ptr<void, GlContextDeleter> context;
    std::shared_ptr<Canvas::State> state;
    InputDevice keyboard;
    InputDevice mouse;
    InputSignal file_drops;
    // Automatic repeats seen so far per held key.
};

// The windows that are open, for delivering events.
std::vector<Window::Impl*>& open_windows();

}  // namespace gfx
