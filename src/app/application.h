#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/status_line.h"
#include "editor/image_document.h"
#include "editor/palette_cycle.h"
#include "gfx/canvas.h"
#include "gfx/font.h"
#include "gfx/image.h"

class InputState;

// The program: the loaded document (or none), the window's graphic context,
// the quit flag, the logo, the status line, where the last picture came from
// and the chosen palette.
class Application {
public:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window, loads `initial_picture` as L would (none when ""),
    // and runs the frame loop; returns the exit code.
    int main(const std::string& initial_picture = "");
    // Loads the picture at `path` into a new document that replaces the
    // loaded one, or shows why it failed and keeps what was loaded (L and
    // the picture named on the command line).
    void open_picture(const std::string& path);
    // The frame's commands (app/application_commands.cpp).
    void update(InputState& input);
    // app/start_screen.cpp
    void draw_start_screen();
    void draw_help_text();
    // app/status_line_view.cpp
    void draw_status_line();

    std::unique_ptr<ImageDocument> document;
    gfx::Canvas gc;
    bool quit = false;
    gfx::Image logo;
    StatusLine status_line;
    // The time for the status line; tests put in a clock of their own.
    std::function<StatusLine::Clock::time_point()> clock = StatusLine::Clock::now;
    // The folder of the last picture loaded in this run, where the open
    // dialog starts; "" before the first.
    std::string last_picture_folder;
    // Built-ins only until main() reads the palette folders.
    editor::PaletteCycle palettes;
};

// Starts the libraries and runs the program, with `initial_picture` loaded
// when it is not "" (`tessora PICTURE`).
int application_entry(const std::string& initial_picture);
