#include <SDL.h>

#include <memory>

#include "gfx/key_codes.h"
#include "gfx/window.h"
#include "gfx/window_impl.h"

namespace gfx {
namespace {

// Key presses looked at by one key_press_pending; more wait their turn.
constexpr int peeked_key_presses = 64;

Window::Impl* window_for(Uint32 window_id) {
    for (Window::Impl* window : open_windows()) {
        if (SDL_GetWindowID(window->window.get()) == window_id) {
            return window;
        }
    }
    // Events without a window of their own (no focus recorded) go to the
    // only window there is.
    if (open_windows().size() == 1) {
        return open_windows().front();
    }
    return nullptr;
}

base::Point pointer_position() {
    base::Point position;
    SDL_GetMouseState(&position.x, &position.y);
    return position;
}

void set_modifiers(InputEvent& event, Uint16 modifiers) {
    event.shift = (modifiers & KMOD_SHIFT) != 0;
    event.ctrl = (modifiers & KMOD_CTRL) != 0;
}

void deliver_key(const SDL_KeyboardEvent& key) {
    Window::Impl* window = window_for(key.windowID);
    if (window == nullptr) {
        return;
    }
    InputEvent event;
    event.id = key_id_from_sdl(key.keysym.sym, key.keysym.mod);
    if (event.id == unknown_key) {
        return;  // keys without a virtual-key code are not reported
    }
    // The modifiers this very event carried, not the state at delivery time.
    set_modifiers(event, key.keysym.mod);
    if (key.type == SDL_KEYDOWN) {
        window->keyboard.sig_key_down.emit(event);
    } else {
        window->keyboard.sig_key_up.emit(event);
    }
}

// SDL button number -> mouse button id; -1 for buttons without one.
int mouse_button_id(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return mouse_left;
    case SDL_BUTTON_RIGHT: return mouse_right;
    case SDL_BUTTON_MIDDLE: return mouse_middle;
    case SDL_BUTTON_X1: return mouse_extra_1;
    case SDL_BUTTON_X2: return mouse_extra_2;
    default: return -1;
    }
}

bool inside_drawing_area(const Window::Impl& window, base::Point position) {
    return position.x >= 0 && position.y >= 0 && position.x < window.state->width && position.y < window.state->height;
}

// The mouse is not captured, yet X still reports the release of a button
// pressed in the window wherever the pointer is by then, and SDL clamps that
// position onto the window's edge. So a release on the edge may have happened
// anywhere outside: there, ask where the pointer really is.
bool released_outside(const Window::Impl& window, base::Point position) {
    if (!inside_drawing_area(window, position)) {
        return true;
    }
    const bool on_edge = position.x == 0 || position.y == 0 || position.x == window.state->width - 1 ||
                         position.y == window.state->height - 1;
    if (!on_edge) {
        return false;
    }
    base::Point pointer;
    SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    base::Point origin;
    SDL_GetWindowPosition(window.window.get(), &origin.x, &origin.y);
    return !inside_drawing_area(window, base::Point{pointer.x - origin.x, pointer.y - origin.y});
}

void deliver_button(const SDL_MouseButtonEvent& button) {
    Window::Impl* window = window_for(button.windowID);
    if (window == nullptr) {
        return;
    }
    InputEvent event;
    event.id = mouse_button_id(button.button);
    if (event.id < 0) {
        return;
    }
    event.mouse_pos = base::Point{button.x, button.y};
    set_modifiers(event, static_cast<Uint16>(SDL_GetModState()));
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        // The program has no double-click command: a quick second press
        // starts a drag like any other press.
        window->mouse.sig_key_down.emit(event);
        return;
    }
    // A release over another window is not ours.
    if (released_outside(*window, event.mouse_pos)) {
        return;
    }
    window->mouse.sig_key_up.emit(event);
}

// A wheel step is reported as a press and release of a wheel button.
void deliver_wheel(const SDL_MouseWheelEvent& wheel) {
    Window::Impl* window = window_for(wheel.windowID);
    if (window == nullptr) {
        return;
    }
    int steps = wheel.y;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        steps = -steps;
    }
    if (steps == 0) {
        return;  // sideways only
    }
    InputEvent event;
    event.id = steps > 0 ? mouse_wheel_up : mouse_wheel_down;
    event.mouse_pos = pointer_position();
    set_modifiers(event, static_cast<Uint16>(SDL_GetModState()));
    window->mouse.sig_key_down.emit(event);
    window->mouse.sig_key_up.emit(event);
}

void deliver_drop(const SDL_DropEvent& drop) {
    // SDL hands over the path's memory with the event.
    const std::unique_ptr<char, decltype(&SDL_free)> file(drop.file, SDL_free);
    Window::Impl* window = window_for(drop.windowID);
    if (window == nullptr || drop.type != SDL_DROPFILE || !file) return;
    InputEvent event;
    event.file_path = file.get();
    window->file_drops.emit(event);
}

}  // namespace

int process_events() {
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        ++count;
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: deliver_key(event.key); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: deliver_button(event.button); break;
        case SDL_MOUSEWHEEL: deliver_wheel(event.wheel); break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT: deliver_drop(event.drop); break;
        default:
            // Quit and close requests, text input and the rest: nothing.
            break;
        }
    }
    return count;
}

void wait_for_events(int milliseconds) {
    // A null event leaves it in the queue.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

bool key_press_pending(int id) {
    SDL_PumpEvents();
    SDL_Event presses[peeked_key_presses];
    // Peeked, not taken; fails (-1) when no window was ever opened.
    const int count = SDL_PeepEvents(presses, peeked_key_presses, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < count; ++i) {
        if (key_id_from_sdl(presses[i].key.keysym.sym, presses[i].key.keysym.mod) == id) return true;
    }
    return false;
}

}  // namespace gfx
