#include "app/application.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/failure_report.h"
#include "app/input_state.h"
#include "base/version.h"
#include "core/files/executable_folder.h"
#include "core/palettes/palette_list.h"
#include "dialogs/dialogs.h"
#include "editor/ui_fonts.h"
#include "gfx/color.h"
#include "gfx/graphics_error.h"
#include "gfx/image_file.h"
#include "gfx/input.h"
#include "base/pixel_buffer.h"
#include "gfx/window.h"
#include "messages/messages.h"

namespace {

constexpr const char* title_text = "tessora v";
// Outer size of the window, frame and title bar included.
constexpr int window_width = 800;
constexpr int window_height = 600;
constexpr const char* logo_file_name = "logo.png";
constexpr int frame_sleep_ms = 10;

constexpr int exit_after_quit = 0;
constexpr int exit_without_logo = 1;
constexpr int exit_after_failure = -1;

// Dialogs are shown over the window while it is open, and over nothing once
// it has closed.
class DialogOwnerScope {
public:
    explicit DialogOwnerScope(gfx::Window& window) { set_dialog_owner(&window); }
    ~DialogOwnerScope() { set_dialog_owner(nullptr); }
    DialogOwnerScope(const DialogOwnerScope&) = delete;
    DialogOwnerScope& operator=(const DialogOwnerScope&) = delete;
};

// One frame after another until a command sets the quit flag. Each frame shows
// what the previous frame's commands left; the commands read the input
// delivered in their own frame.
void run_frame_loop(Application& app, gfx::Window& window, InputState& input) {
    while (!app.quit) {
        // 1. Clear the drawing area.
        app.gc.clear(gfx::colors::dark_gray);

        // 2. Draw the editor with its help text, or the start screen.
        if (app.document) {
            app.draw_help_text();
            app.document->draw();
            app.draw_status_line();
        } else {
            app.draw_start_screen();
        }

        // 3. Present the frame.
        window.present();

        // 4. Forget the previous frame's key hits and drag.
        input.begin_frame();

        // 5. Deliver pending events: the input handlers run here and only here.
        gfx::process_events();

        // 6. Run the frame's commands.
        app.update(input);

        // 7. Leave the processor to others for a moment.
        gfx::sleep_ms(frame_sleep_ms);
    }
}

// The built-in palettes and those in the user's and the installed palette
// folders; each file that is left out gets one line on stderr.
editor::PaletteCycle read_palette_folders() {
    const core::PaletteList list =
        core::palette_list_with_installed(core::installed_palette_folder());
    for (const core::PaletteFileFailure& failure : list.failures) {
        std::cerr << messages::palette_file_failure_line(failure) << '\n';
    }
    return editor::PaletteCycle(list.choices);
}

}  // namespace

Application::~Application() {
    document.reset();
    logo = gfx::Image();
    gc = gfx::Canvas();
}

int Application::main(const std::string& initial_picture) {
    // Every local below is released, the window closed and the handlers
    // disconnected, before the handler reports a failure.
    try {
        const std::string title = std::string(title_text) + base::version;
        gfx::Window window(title, window_width, window_height);
        const DialogOwnerScope dialog_owner(window);
        gc = window.canvas();
        gfx::InputDevice& keyboard = window.keyboard();
        gfx::InputDevice& mouse = window.mouse();

        const std::string logo_path = core::find_data_file(core::executable_folder(), logo_file_name);
        const base::PixelBuffer logo_pixels = gfx::decode_image_file(logo_path);
        if (logo_pixels.is_empty()) {
            return exit_without_logo;
        }
        logo = gfx::Image(gc, logo_pixels, base::Rect{0, 0, logo_pixels.width(), logo_pixels.height()});

        InputState input;
        const gfx::Slot key_down_slot =
            keyboard.sig_key_down.connect([&input](const gfx::InputEvent& event) { input.on_key_down(event); });
        const gfx::Slot key_up_slot =
            keyboard.sig_key_up.connect([&input](const gfx::InputEvent& event) { input.on_key_up(event); });
        const gfx::Slot mouse_down_slot =
            mouse.sig_key_down.connect([&input](const gfx::InputEvent& event) { input.on_mouse_down(event); });
        const gfx::Slot mouse_up_slot =
            mouse.sig_key_up.connect([&input](const gfx::InputEvent& event) { input.on_mouse_up(event); });

        palettes = read_palette_folders();
        create_fonts(gc);
        gc.use_pixel_coordinates();
        gfx::BlendMode blend_mode;
        blend_mode.enable_blending(true);
        gc.set_blend_mode(blend_mode);
        quit = false;

        // With the window and fonts ready, exactly as if chosen with L: a
        // failure shows its box and the start screen follows.
        if (!initial_picture.empty()) open_picture(initial_picture);

        run_frame_loop(*this, window, input);
        return exit_after_quit;
    } catch (const gfx::GraphicsError& error) {
        report_failure(error.what());
        return exit_after_failure;
    }
}

int application_entry(const std::string& initial_picture) {
    // The library set-up outlives every other use of the graphics layer.
    gfx::CoreLibrary core;
    gfx::DisplayLibrary display;
    gfx::OpenGLLibrary opengl;

    int exit_code = 0;
    {
        Application app;
        exit_code = app.main(initial_picture);
    }  // the document first, then the logo and the context
    return exit_code;
}
