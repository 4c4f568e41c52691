// The frame's commands: Escape and L for the whole program, then the editing
// commands while a picture is loaded.

#include <memory>
#include <string>

#include "app/application.h"
#include "app/input_state.h"
#include "app/status_text.h"
#include "dialogs/dialogs.h"
#include "editor/image_document.h"
#include "editor/ui_fonts.h"
#include "gfx/busy_cursor.h"
#include "gfx/key_codes.h"
#include "messages/messages.h"

namespace {

namespace keys = gfx::keys;
using editor::PaletteCycle;

bool hit(const InputState& input, int key) { return input.key_hit[key] != 0; }

// The help text names + - * /: the keypad's keys and the main keyboard's do the same.
bool hit_plus(const InputState& input) { return hit(input, keys::keypad_plus) || hit(input, keys::main_equals_plus); }
bool hit_minus(const InputState& input) { return hit(input, keys::keypad_minus) || hit(input, keys::main_minus); }
bool hit_multiply(const InputState& input) {
    return hit(input, keys::keypad_multiply) || hit(input, keys::main_asterisk);
}
bool hit_divide(const InputState& input) { return hit(input, keys::keypad_divide) || hit(input, keys::main_slash); }

// L: asks before replacing a loaded picture, then opens the chosen one.
void load_command(Application& app) {
    if (app.document && !dialogs().ask_yes_no(messages::replace_question, messages::replace_caption)) return;

    const std::string path = dialogs().open_file(app.last_picture_folder);
    if (path.empty()) return;
    app.open_picture(path);
}

void arrow_command(ImageDocument& document, const InputState& input, int dx, int dy) {
    if (input.shift) {
        document.resize_selection(input.ctrl, dx, dy);
    } else {
        document.move_selection(input.ctrl, dx, dy);
    }
}

// P, Shift+P, D: the palette and the dithering of the outputs.
void palette_commands(ImageDocument& document, PaletteCycle& palettes, const InputState& input) {
    const bool palette_key = hit(input, keys::p);
    const bool dither_key = hit(input, keys::d);
    if (!palette_key && !dither_key) return;
    if (palette_key) {
        if (input.shift) {
            palettes.previous_palette();
        } else {
            palettes.next_palette();
        }
    }
    if (dither_key) palettes.next_dither();
    document.set_palette(palettes.palette(), palettes.dither());
}

// S: the outputs, then a line saying what became of them.
void save_command(Application& app) {
    const ImageDocument::SaveResult saved = app.document->save_outputs();
    switch (saved.outcome) {
    case ImageDocument::SaveResult::Outcome::cancelled:
        break;
    case ImageDocument::SaveResult::Outcome::saved:
        app.status_line.show(saved_status_text(saved.chosen_path, status_line_width,
                                               [](const std::string& text) {
                                                   return ui_fonts[caption_font].text_width(text);
                                               }),
                             app.clock());
        break;
    case ImageDocument::SaveResult::Outcome::failed:
        app.status_line.show(messages::not_saved_status, app.clock());
        break;
    }
}

// Drag, size step, palette (P, Shift+P, D), one of zoom-or-arrows, save:
// always in this order, so a save sees every change made in the same frame.
void document_commands(Application& app, const InputState& input) {
    ImageDocument& document = *app.document;
    if (input.drag_done) document.select_by_drag(input.press_pos, input.release_pos);

    if (hit_plus(input)) {
        document.grow_target();
    } else if (hit_minus(input)) {
        document.shrink_target();
    }

    palette_commands(document, app.palettes, input);

    if (hit_multiply(input)) {
        document.zoom_in();
    } else if (hit_divide(input)) {
        document.zoom_out();
    } else if (hit(input, keys::left)) {
        arrow_command(document, input, -1, 0);
    } else if (hit(input, keys::right)) {
        arrow_command(document, input, +1, 0);
    } else if (hit(input, keys::up)) {
        arrow_command(document, input, 0, -1);
    } else if (hit(input, keys::down)) {
        arrow_command(document, input, 0, +1);
    }

    if (hit(input, keys::s)) save_command(app);
}

}  // namespace

// The new picture goes into a document of its own and replaces the loaded one
// only once it has loaded, so a file that fails never costs the user the
// picture they were working on.
void Application::open_picture(const std::string& path) {
    auto candidate = std::make_unique<ImageDocument>();
    const bool loaded = [&] {
        const gfx::BusyCursor busy;
        return candidate->load(path, gc);
    }();
    if (loaded) {
        last_picture_folder = candidate->picture_folder();
        // The chosen palette stays chosen for the new picture.
        candidate->set_palette(palettes.palette(), palettes.dither());
        document = std::move(candidate);
    } else {
        dialogs().show_error(messages::load_failure_text(path, candidate->load_failure()),
                             messages::load_failed_caption);
    }
}

void Application::update(InputState& input) {
    // Escape ends the loop after this frame; the rest of the frame still runs.
    if (hit(input, keys::escape)) quit = true;

    if (hit(input, keys::l)) load_command(*this);

    if (document) document_commands(*this, input);
}
