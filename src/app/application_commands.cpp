// The frame's commands: Escape and L for the whole program, then the editing
// commands while a picture is loaded.

#include <memory>
#include <string>

#include "app/application.h"
#include "app/input_state.h"
#include "dialogs/dialogs.h"
#include "editor/image_document.h"
#include "gfx/key_codes.h"
#include "messages/messages.h"

namespace {

namespace keys = gfx::keys;

bool hit(const InputState& input, int key) { return input.key_hit[key] != 0; }

// L: asks before replacing a loaded picture, then opens the chosen one.
void load_command(Application& app) {
    if (app.document && !dialogs().ask_yes_no(messages::replace_question, messages::replace_caption)) return;

    const std::string path = dialogs().open_file();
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

// Drag, size step, one of zoom-or-arrows, save: always in this order, so a
// save sees every change made in the same frame.
void document_commands(ImageDocument& document, const InputState& input) {
    if (input.drag_done) document.select_by_drag(input.press_pos, input.release_pos);

    if (hit(input, keys::keypad_plus)) {
        document.grow_target();
    } else if (hit(input, keys::keypad_minus)) {
        document.shrink_target();
    }

    if (hit(input, keys::keypad_multiply)) {
        document.zoom_in();
    } else if (hit(input, keys::keypad_divide)) {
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

    if (hit(input, keys::s)) document.save_outputs();
}

}  // namespace

// The new picture goes into a document of its own and replaces the loaded one
// only once it has loaded, so a file that fails never costs the user the
// picture they were working on.
void Application::open_picture(const std::string& path) {
    auto candidate = std::make_unique<ImageDocument>();
    if (candidate->load(path, gc)) {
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

    if (document) document_commands(*document, input);
}
