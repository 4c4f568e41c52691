#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "editor/image_document.h"
#include "editor/palette_cycle.h"
#include "gfx/canvas.h"
#include "gfx/font.h"
#include "gfx/image.h"

class InputState;

// Folder of the running executable with a trailing separator, or "".
std::string executable_folder();

// The program: the loaded document (or none), the window's graphic context,
// the quit flag, the logo and the chosen palette.
class Application {
public:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window and runs the frame loop; returns the exit code.
    int main();
    // The frame's commands (app/application_commands.cpp).
    void update(InputState& input);
    // view/start_screen.cpp
    void draw_start_screen();
    void draw_help_text();

    std::unique_ptr<ImageDocument> document;
    gfx::Canvas gc;
    bool quit = false;
    gfx::Image logo;
    // Built-ins only until main() reads the palette folders.
    editor::PaletteCycle palettes;
};

int application_entry(const std::vector<std::string>& args);
