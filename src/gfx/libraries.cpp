#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "gfx/graphics_error.h"
#include "gfx/window.h"

namespace gfx {
namespace {

[[noreturn]] void throw_sdl_error(const std::string& what) { throw GraphicsError(what + ": " + SDL_GetError()); }

void set_gl_attribute(SDL_GLattr attribute, int value) {
    if (SDL_GL_SetAttribute(attribute, value) != 0) {
        throw_sdl_error("cannot ask for the OpenGL context");
    }
}

}  // namespace

CoreLibrary::CoreLibrary() {
    // Hints are read when SDL starts. SIGTERM and SIGINT end the program the
    // ordinary way instead of becoming quit events, which the program ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The mouse is never captured: a button released over another window is
    // not reported as ours.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // A windowed tool: leave a compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // On Linux the dialogs are X11 windows made transient for ours, so the
    // window is an X11 one too; without a display the start fails instead of falling back
    // to an invisible driver. SDL_VIDEODRIVER still overrides this default.
#ifdef __linux__
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
#endif
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        throw_sdl_error("cannot start SDL");
    }
}

CoreLibrary::~CoreLibrary() { SDL_Quit(); }

DisplayLibrary::DisplayLibrary() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw NoDisplayError(std::string("cannot start the video subsystem: ") + SDL_GetError());
    }
    constexpr int decoders = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(decoders) & decoders) != decoders) {
        const std::string message = std::string("cannot start the picture decoders: ") + IMG_GetError();
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError(message);
    }
    if (TTF_Init() != 0) {
        const std::string message = std::string("cannot start the font renderer: ") + TTF_GetError();
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError(message);
    }
}

DisplayLibrary::~DisplayLibrary() {
    TTF_Quit();
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

OpenGLLibrary::OpenGLLibrary() {
    // OpenGL 2.0 with the fixed-function pipeline: no profile, no core.
    set_gl_attribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    set_gl_attribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    set_gl_attribute(SDL_GL_DOUBLEBUFFER, 1);
    set_gl_attribute(SDL_GL_RED_SIZE, 8);
    set_gl_attribute(SDL_GL_GREEN_SIZE, 8);
    set_gl_attribute(SDL_GL_BLUE_SIZE, 8);
    set_gl_attribute(SDL_GL_ALPHA_SIZE, 8);
}

OpenGLLibrary::~OpenGLLibrary() { SDL_GL_ResetAttributes(); }

void sleep_ms(int milliseconds) {
    if (milliseconds > 0) {
        SDL_Delay(static_cast<Uint32>(milliseconds));
    }
}

}  // namespace gfx
