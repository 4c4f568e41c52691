#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/help_text_view.h"
#include "app/key_help_view.h"
#include "app/start_screen_view.h"
#include "app/status_line.h"
#include "app/status_line_view.h"
#include "editor/editor_view.h"
#include "editor/image_document.h"
#include "core/result_style.h"
#include "editor/palette_cycle.h"
#include "gfx/canvas.h"

namespace app {

class InputState;

// The program: the loaded document (or none) and its view, the window's
// graphic context, the start screen, the help text and status line, and what
// the commands change (app/commands.h): the quit flag, the status line, where
// the last picture came from and the chosen palette.
class Application {
public:
    Application() = default;
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window, loads `initial_picture` as L would (none when ""),
    // and runs the frame loop; returns the exit code.
    int main(const std::string& initial_picture = "");
    // Draws on `canvas` from now on, with the program's fonts, pixel
    // coordinates and blending (main() gives the window's).
    void use_canvas(gfx::Canvas canvas);

    // Loads the picture at `path` into a new document that replaces the
    // loaded one, or shows why it failed and keeps what was loaded (L and
    // the picture named on the command line).
    void open_picture(const std::string& path);
    // The frame's commands.
    void update(InputState& input);
    // One frame: the editor with its help text and status line, or the start screen.
    void draw_frame();
    // Whether the last frame drawn is out of date without any input: the
    // status line's text has gone since.
    bool screen_changed_by_itself() const;

    // The loaded document; null before the first picture.
    editor::ImageDocument* document() const { return document_.get(); }
    // Shows `document` (null: the start screen) with a view of its own.
    void set_document(std::unique_ptr<editor::ImageDocument> document);
    // The loaded document's view; null without one.
    editor::EditorView* editor_view() const { return editor_view_.get(); }

    bool quit = false;
    StatusLine status_line;
    // The time for the status line; tests put in a clock of their own.
    std::function<StatusLine::Clock::time_point()> clock = StatusLine::Clock::now;
    // The folder of the last picture loaded in this run, where the open
    // dialog starts; "" before the first.
    std::string last_picture_folder;
    // Built-ins only until main() reads the palette folders.
    editor::PaletteCycle palettes;
    // How the result is made; like the palette, it stays for a new picture.
    core::ResultStyle style;
    // The folder of the last palette file chosen with O, where its dialog
    // starts; "" before the first (the user's palette folder).
    std::string last_palette_folder;
    // F1 or H showed the keys; the next key hides them.
    bool keys_shown = false;

private:
    gfx::Canvas gc_;
    std::unique_ptr<editor::ImageDocument> document_;
    // Declared after the document, so that it goes first.
    std::unique_ptr<editor::EditorView> editor_view_;
    StartScreenView start_screen_;
    HelpTextView help_text_;
    KeyHelpView key_help_;
    StatusLineView status_line_view_;
    // The status line's text in the last frame drawn.
    std::string drawn_status_;
};

// Starts the libraries and runs the program, with `initial_picture` loaded
// when it is not "" (`tessora PICTURE`).
int application_entry(const std::string& initial_picture);
// application_entry, with a failure of the libraries themselves (no display,
// no OpenGL) reported as report_failure does instead of ending the program.
int run_application(const std::string& initial_picture);

}  // namespace app
