// The frame's commands: Escape and L for the whole program, then the editing
// commands while a picture is loaded.

#include <memory>
#include <string>

#include "app/application.h"
#include "app/dialogs.h"
#include "app/input_state.h"
#include "document/image_document.h"

namespace {

// Key ids (Windows virtual-key codes).
constexpr int key_escape = 27;
constexpr int key_left = 37;
constexpr int key_up = 38;
constexpr int key_right = 39;
constexpr int key_down = 40;
constexpr int key_l = 76;
constexpr int key_s = 83;
constexpr int key_keypad_multiply = 106;
constexpr int key_keypad_plus = 107;
constexpr int key_keypad_minus = 109;
constexpr int key_keypad_divide = 111;

constexpr int min_zoom = 0;
constexpr int max_zoom = 4;

const char* const replace_question = "Source file already loaded - load new file anyway?";
const char* const replace_caption = "Source file already loaded";
const char* const load_failed_caption = "Could not load the picture";

bool hit(const InputState& input, int key) { return input.key_hit[key] != 0; }

std::string load_failure_reason(LoadError error) {
    switch (error) {
    case LoadError::unreadable:
        return "The file cannot be read: it does not exist, is a folder or may not be opened.";
    case LoadError::unsupported_format:
        return "It is not a picture format this program reads (PNG, JPEG, Targa or PCX, "
               "named by its extension).";
    case LoadError::damaged:
        return "The picture is damaged and cannot be decoded.";
    case LoadError::none:
        break;
    }
    return "";
}

std::string load_failure_text(const std::string& path, LoadError error) {
    std::string text = "The file \"" + path + "\" could not be loaded.";
    const std::string reason = load_failure_reason(error);
    if (!reason.empty()) text += "\n" + reason;
    return text;
}

// L: the new picture goes into a document of its own and replaces the loaded
// one only once it has loaded, so a file that fails never costs the user the
// picture they were working on.
void load_command(Application& app) {
    if (app.document && !dialogs().ask_yes_no(replace_question, replace_caption)) return;

    const std::string path = dialogs().open_file();
    if (path.empty()) return;

    auto candidate = std::make_unique<ImageDocument>();
    if (candidate->load(path, app.gc)) {
        app.document = std::move(candidate);
    } else {
        dialogs().show_error(load_failure_text(path, candidate->load_error), load_failed_caption);
    }
}

void zoom_command(ImageDocument& document, int step) {
    const int zoom = document.zoom + step;
    if (zoom >= min_zoom && zoom <= max_zoom) document.zoom = zoom;
    document.rebuild_outputs();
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
    if (input.drag_done) {
        document.select_by_drag(input.press_pos.x, input.press_pos.y, input.release_pos.x,
                                input.release_pos.y);
    }

    if (hit(input, key_keypad_plus)) {
        document.grow_target();
    } else if (hit(input, key_keypad_minus)) {
        document.shrink_target();
    }

    if (hit(input, key_keypad_multiply)) {
        zoom_command(document, +1);
    } else if (hit(input, key_keypad_divide)) {
        zoom_command(document, -1);
    } else if (hit(input, key_left)) {
        arrow_command(document, input, -1, 0);
    } else if (hit(input, key_right)) {
        arrow_command(document, input, +1, 0);
    } else if (hit(input, key_up)) {
        arrow_command(document, input, 0, -1);
    } else if (hit(input, key_down)) {
        arrow_command(document, input, 0, +1);
    }

    if (hit(input, key_s)) document.save_outputs();
}

}  // namespace

void Application::update(InputState& input) {
    // Escape ends the loop after this frame; the rest of the frame still runs.
    if (hit(input, key_escape)) quit = true;

    if (hit(input, key_l)) load_command(*this);

    if (document) document_commands(*document, input);
}
