#pragma once

#include <memory>
#include <string>

#include "gfx/canvas.h"
#include "gfx/input.h"

namespace gfx {

// A top-level window with an OpenGL 2.0 context: not resizable, not full
// screen, double-buffered, at the system's default position. The given size
// is the outer size; the drawing area is smaller by the frame the window
// system reports. Closing it through the window manager does nothing.
class Window {
public:
    Window(const std::string& title, int outer_width, int outer_height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Canvas canvas() const;
    InputDevice& keyboard();
    InputDevice& mouse();
    // A file dropped on the window, one event per file (InputEvent::file_path).
    InputSignal& file_drops();
    // Shows the frame drawn since the last call, keeping the swap interval.
    void present();

    // The window system's id of the window (an X11 window), 0 elsewhere.
    unsigned long x11_window_id() const;
    // The window system's handle of the window (an HWND on Windows), null elsewhere.
    void* win32_window_handle() const;
    // Gives the keyboard back to this window after a dialog, dropping the keys
    // typed into the dialog so that they never reach the program as commands.
    void take_back_keyboard();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Delivers every pending window-system event to the open windows' input
// signals without waiting; returns how many there were (of every kind, window
// exposures and mouse motion too).
int process_events();

// Sleeps until a window-system event is pending or `milliseconds` have
// passed, leaving the event for process_events().
void wait_for_events(int milliseconds);

// Whether a press of the key `id` (gfx/key_codes.h) is among the events not
// yet delivered; they all stay for process_events().
bool key_press_pending(int id);

// Puts the calling thread to sleep.
void sleep_ms(int milliseconds);

// Library set-up, created in this order and destroyed in reverse; each must
// outlive every other use of the layer.
class CoreLibrary {  // SDL itself, timers and events
public:
    CoreLibrary();
    ~CoreLibrary();
    CoreLibrary(const CoreLibrary&) = delete;
    CoreLibrary& operator=(const CoreLibrary&) = delete;
};

class DisplayLibrary {  // video, picture decoders, fonts
public:
    DisplayLibrary();
    ~DisplayLibrary();
    DisplayLibrary(const DisplayLibrary&) = delete;
    DisplayLibrary& operator=(const DisplayLibrary&) = delete;
};

class OpenGLLibrary {  // OpenGL 2.0, double-buffered
public:
    OpenGLLibrary();
    ~OpenGLLibrary();
    OpenGLLibrary(const OpenGLLibrary&) = delete;
    OpenGLLibrary& operator=(const OpenGLLibrary&) = delete;
};

}  // namespace gfx
