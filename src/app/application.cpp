#include "app/application.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>

#include "app/commands.h"
#include "app/failure_report.h"
#include "app/input_state.h"
#include "base/version.h"
#include "base/pixel_buffer.h"
#include "core/files/big_buffer.h"
#include "core/files/executable_folder.h"
#include "core/palettes/palette_list.h"
#include "dialogs/dialog_owner_scope.h"
#include "dialogs/dialogs.h"
#include "editor/ui_fonts.h"
#include "gfx/busy_cursor.h"
#include "gfx/color.h"
#include "gfx/graphics_error.h"
#include "gfx/image_file.h"
#include "gfx/input.h"
#include "gfx/window.h"
#include "messages/messages.h"

namespace app {

namespace {

constexpr const char* title_text = "tessora v";
// Outer size of the window, frame and title bar included.
constexpr int window_width = 800;
constexpr int window_height = 600;
constexpr const char* logo_file_name = "logo.png";
constexpr int frame_sleep_ms = 10;
// How long an idle frame loop waits for input before it looks again whether
// the screen changed by itself (the status line going away).
constexpr int idle_wait_ms = 100;
// After this long with nothing happening, the memory kept for the next load
// (core/files/big_buffer.h) goes back to the system.
constexpr auto release_kept_memory_after = std::chrono::seconds(10);

constexpr int exit_after_quit = 0;
constexpr int exit_without_logo = 1;
constexpr int exit_after_failure = -1;

// One frame after another until a command sets the quit flag. Each frame shows
// what the previous frame's commands left; the commands read the input
// delivered in their own frame. A frame is drawn only when something may have
// changed: while nothing arrives and nothing changes by itself, the loop waits
// and what is on screen stays as it is.
void run_frame_loop(Application& app, gfx::Window& window, InputState& input) {
    bool draw = true;
    auto busy_at = std::chrono::steady_clock::now();
    bool kept_memory_released = false;
    while (!app.quit) {
        // 1. Draw the editor with its help text, or the start screen, and
        //    present it.
        if (draw) {
            app.draw_frame();
            window.present();
        }

        // 2. Forget the previous frame's key hits and drag.
        input.begin_frame();

        // 3. Deliver pending events: the input handlers run here and only here.
        //    Any event may change the screen (an exposure too).
        const int events = gfx::process_events();

        // 4. Run the frame's commands.
        app.update(input);

        // 5. Leave the processor to others: a moment after a busy frame,
        //    until the next event when nothing happens.
        draw = events > 0 || app.screen_changed_by_itself();
        if (draw) {
            busy_at = std::chrono::steady_clock::now();
            kept_memory_released = false;
            gfx::sleep_ms(frame_sleep_ms);
        } else {
            if (!kept_memory_released && std::chrono::steady_clock::now() - busy_at >= release_kept_memory_after) {
                core::release_kept_big_buffers();
                kept_memory_released = true;
            }
            gfx::wait_for_events(idle_wait_ms);
        }
    }
}

// The built-in palettes and those in the user's and the installed palette
// folders; each file that is left out gets one line on stderr.
editor::PaletteCycle read_palette_folders() {
    const core::PaletteList list = core::palette_list_with_installed(core::installed_palette_folder());
    for (const core::PaletteFileFailure& failure : list.failures) {
        std::cerr << messages::palette_file_failure_line(failure) << '\n';
    }
    return editor::PaletteCycle(list.choices);
}

}  // namespace

Application::~Application() {
    // The view's images, the document, the logo, then the context.
    set_document(nullptr);
    start_screen_ = StartScreenView();
    gc_ = gfx::Canvas();
}

int Application::main(const std::string& initial_picture) {
    // Every local below is released, the window closed and the handlers
    // disconnected, before the handler reports a failure.
    try {
        const std::string title = std::string(title_text) + base::version;
        gfx::Window window(title, window_width, window_height);
        const dialogs::DialogOwnerScope dialog_owner(window);
        gc_ = window.canvas();
        gfx::InputDevice& keyboard = window.keyboard();
        gfx::InputDevice& mouse = window.mouse();
        gfx::InputSignal& file_drops = window.file_drops();

        const std::string logo_path = core::find_data_file(core::executable_folder(), logo_file_name);
        const base::PixelBuffer logo_pixels = gfx::decode_image_file(logo_path);
        if (logo_pixels.is_empty()) {
            return exit_without_logo;
        }
        start_screen_ =
            StartScreenView(gfx::Image(gc_, logo_pixels, base::Rect{0, 0, logo_pixels.width(), logo_pixels.height()}));

        InputState input;
        const gfx::Slot key_down_slot =
            keyboard.sig_key_down.connect([&input](const gfx::InputEvent& event) { input.on_key_down(event); });
        const gfx::Slot key_up_slot =
            keyboard.sig_key_up.connect([&input](const gfx::InputEvent& event) { input.on_key_up(event); });
        const gfx::Slot mouse_down_slot =
            mouse.sig_key_down.connect([&input](const gfx::InputEvent& event) { input.on_mouse_down(event); });
        const gfx::Slot mouse_up_slot =
            mouse.sig_key_up.connect([&input](const gfx::InputEvent& event) { input.on_mouse_up(event); });
        const gfx::Slot file_drop_slot =
            file_drops.connect([&input](const gfx::InputEvent& event) { input.on_file_drop(event); });

        palettes = read_palette_folders();
        use_canvas(gc_);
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

void Application::use_canvas(gfx::Canvas canvas) {
    gc_ = std::move(canvas);
    editor::create_fonts(gc_);
    gc_.use_pixel_coordinates();
    gfx::BlendMode blend_mode;
    blend_mode.enable_blending(true);
    gc_.set_blend_mode(blend_mode);
}

void Application::set_document(std::unique_ptr<editor::ImageDocument> document) {
    // The view refers to the document: it goes first and comes last.
    editor_view_.reset();
    document_ = std::move(document);
    if (document_) editor_view_ = std::make_unique<editor::EditorView>(*document_, gc_);
}

// The new picture goes into a document of its own and replaces the loaded one
// only once it has loaded, so a file that fails never costs the user the
// picture they were working on.
void Application::open_picture(const std::string& path) {
    auto candidate = std::make_unique<editor::ImageDocument>();
    const bool loaded = [&] {
        const gfx::BusyCursor busy;
        return candidate->load(path);
    }();
    if (loaded) {
        last_picture_folder = candidate->picture_folder();
        // The chosen palette stays chosen for the new picture.
        candidate->set_palette(palettes.palette(), palettes.dither());
        candidate->set_style(style);
        // The picture's history starts with the settings it opens with.
        candidate->clear_history();
        set_document(std::move(candidate));
        if (document_->cut_short()) status_line.show(messages::cut_short_status, clock());
    } else {
        dialogs::dialogs().show_error(messages::load_failure_text(path, candidate->load_failure()),
                                      messages::load_failed_caption);
    }
}

void Application::update(InputState& input) {
    // The keys' list stays until the next key; F1 or H in this frame shows it again.
    const bool any_key =
        std::any_of(input.key_hit.begin(), input.key_hit.end(), [](std::uint8_t hit) { return hit != 0; });
    if (any_key) keys_shown = false;
    run_commands(*this, input);
}

bool Application::screen_changed_by_itself() const {
    return editor_view_ && status_line.text_at(clock()) != drawn_status_;
}

void Application::draw_frame() {
    const StatusLine::Clock::time_point now = clock();
    drawn_status_ = status_line.text_at(now);
    gc_.clear(gfx::colors::dark_gray);
    if (editor_view_) {
        help_text_.draw(gc_);
        editor_view_->draw();
        status_line_view_.draw(gc_, status_line, now);
        if (keys_shown) key_help_.draw(gc_);
    } else {
        start_screen_.draw(gc_);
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

int run_application(const std::string& initial_picture) {
    try {
        return application_entry(initial_picture);
    } catch (const gfx::NoDisplayError& error) {
        report_failure(error.what(), messages::export_works_without_display);
        return exit_after_failure;
    } catch (const gfx::GraphicsError& error) {
        report_failure(error.what());
        return exit_after_failure;
    }
}

}  // namespace app
