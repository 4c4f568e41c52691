#include "gfx/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>

#include "gfx/graphics_error.h"
#include "gfx/window_impl.h"

namespace gfx {
namespace {

[[noreturn]] void throw_sdl_error(const std::string& what) { throw GraphicsError(what + ": " + SDL_GetError()); }

}  // namespace

std::vector<Window::Impl*>& open_windows() {
    static std::vector<Window::Impl*> windows;
    return windows;
}

Window::Impl::~Impl() {
    auto& windows = open_windows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (state) {
        state->text_cache.clear();  // its textures go while the context is current
        state->life->alive = false;
        state->window = nullptr;
    }
}

Window::Window(const std::string& title, int outer_width, int outer_height) : impl_(std::make_unique<Impl>()) {
    impl_->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, outer_width,
                                         outer_height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN));
    SDL_Window* window = impl_->window.get();
    if (window == nullptr) {
        throw_sdl_error("cannot open the window");
    }

    // The size asked for is the outer size: take the frame off the drawing
    // area. Without a window manager there is no frame (or no answer).
    int client_width = outer_width;
    int client_height = outer_height;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0) {
        client_width = std::max(1, outer_width - left - right);
        client_height = std::max(1, outer_height - top - bottom);
        if (client_width != outer_width || client_height != outer_height) {
            SDL_SetWindowSize(window, client_width, client_height);
        }
    }

    impl_->context.reset(SDL_GL_CreateContext(window));
    if (!impl_->context) {
        throw_sdl_error("cannot create the OpenGL context");
    }
    if (SDL_GL_MakeCurrent(window, impl_->context.get()) != 0) {
        throw_sdl_error("cannot use the OpenGL context");
    }

    auto state = std::make_shared<Canvas::State>();
    state->window = window;
    state->width = client_width;
    state->height = client_height;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &state->max_texture_size);
    state->blend_func_separate =
        reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(SDL_GL_GetProcAddress("glBlendFuncSeparate"));
    if (state->blend_func_separate == nullptr) {
        throw GraphicsError("the OpenGL driver lacks glBlendFuncSeparate");
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR || state->max_texture_size <= 0) {
        throw GraphicsError("the OpenGL context does not answer: error " + std::to_string(error));
    }
    impl_->state = std::move(state);
    open_windows().push_back(impl_.get());
}

Window::~Window() = default;

Canvas Window::canvas() const { return Canvas(impl_->state); }

InputDevice& Window::keyboard() { return impl_->keyboard; }

InputDevice& Window::mouse() { return impl_->mouse; }

InputSignal& Window::file_drops() { return impl_->file_drops; }

void Window::present() { SDL_GL_SwapWindow(impl_->window.get()); }

unsigned long Window::x11_window_id() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(impl_->window.get(), &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<unsigned long>(info.info.x11.window);
    }
#endif
    return 0;
}

void* Window::win32_window_handle() const {
#if defined(_WIN32)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(impl_->window.get(), &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_WINDOWS) {
        return info.info.win.window;
    }
#endif
    return nullptr;
}

void Window::take_back_keyboard() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    SDL_RaiseWindow(impl_->window.get());
    SDL_SetWindowInputFocus(impl_->window.get());
}

}  // namespace gfx
