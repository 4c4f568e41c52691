#include "app/commands.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "app/save_with_dialog.h"
#include "app/status_line.h"
#include "app/status_text.h"
#include "core/palettes/palette_file.h"
#include "core/palettes/palette_list.h"
#include "dialogs/dialogs.h"
#include "editor/image_document.h"
#include "editor/style_steps.h"
#include "editor/ui_fonts.h"
#include "gfx/key_codes.h"
#include "messages/messages.h"

namespace app {

namespace {

namespace keys = gfx::keys;

// Escape ends the loop after this frame; the rest of the frame still runs.
void quit_command(Application& app, const InputState&) { app.quit = true; }

// Whether a new picture may replace the loaded one: yes without one, else the user says.
bool may_replace_picture(const Application& app) {
    return !app.document() || dialogs::dialogs().ask_yes_no(messages::replace_question, messages::replace_caption);
}

// L: asks before replacing a loaded picture, then opens the chosen one.
void load_command(Application& app, const InputState&) {
    if (!may_replace_picture(app)) return;
    const std::string path = dialogs::dialogs().open_file(app.last_picture_folder);
    if (path.empty()) return;
    app.open_picture(path);
}

// A file dropped on the window opens as if chosen with L.
void drop_command(Application& app, const InputState& input) {
    if (!may_replace_picture(app)) return;
    app.open_picture(input.dropped_file);
}

// After an undo or redo the palette and setting keys go on from the picture's
// palette, dithering and style.
void follow_document_settings(Application& app) {
    const core::Pixelation& pixelation = app.document()->pixelation();
    app.palettes.follow(pixelation.palette(), pixelation.dither());
    app.style = pixelation.style();
}

// Ctrl+Z undoes; Ctrl+Shift+Z redoes, as Ctrl+Y does.
void undo_command(Application& app, const InputState& input) {
    if (!input.ctrl) return;
    const bool stepped = input.shift ? app.document()->redo() : app.document()->undo();
    if (stepped) follow_document_settings(app);
}

void redo_command(Application& app, const InputState& input) {
    if (!input.ctrl) return;
    if (app.document()->redo()) follow_document_settings(app);
}

void drag_command(Application& app, const InputState& input) {
    app.document()->select_by_drag(input.press_pos, input.release_pos);
}

void grow_command(Application& app, const InputState&) { app.document()->grow_target(); }
void shrink_command(Application& app, const InputState&) { app.document()->shrink_target(); }

// P, Shift+P, D: the palette and the dithering of the outputs, one change for
// both. A palette file that cannot be read when P reaches it is passed over
// and says why on stderr and in the status line.
void palette_command(Application& app, const InputState& input) {
    if (input.key_hit[keys::p] != 0) {
        const std::vector<core::PaletteFileFailure> failures =
            input.shift ? app.palettes.previous_palette() : app.palettes.next_palette();
        for (const core::PaletteFileFailure& failure : failures) {
            std::cerr << messages::palette_file_failure_line(failure) << '\n';
            app.status_line.show(messages::palette_file_status(failure.path, failure.error), app.clock());
        }
    }
    if (input.key_hit[keys::d] != 0) app.palettes.next_dither();
    app.document()->set_palette(app.palettes.palette(), app.palettes.dither());
}

void zoom_in_command(Application& app, const InputState&) { app.document()->zoom_in(); }
void zoom_out_command(Application& app, const InputState&) { app.document()->zoom_out(); }

// An arrow moves the selection; with Shift it resizes it; Ctrl makes the step coarse.
template <int dx, int dy>
void arrow_command(Application& app, const InputState& input) {
    if (input.shift) {
        app.document()->resize_selection(input.ctrl, dx, dy);
    } else {
        app.document()->move_selection(input.ctrl, dx, dy);
    }
}

// S: the outputs, then a line saying what became of them.
void save_command(Application& app, const InputState&) {
    const SaveResult saved = save_with_dialog(*app.document());
    switch (saved.outcome) {
    case SaveResult::Outcome::cancelled: break;
    case SaveResult::Outcome::saved:
        app.status_line.show(saved_status_text(saved.chosen_path, status_line_width,
                                               [](const std::string& text) {
                                                   return editor::ui_fonts[editor::caption_font].text_width(text);
                                               }),
                             app.clock());
        break;
    case SaveResult::Outcome::failed: app.status_line.show(messages::not_saved_status, app.clock()); break;
    }
}

// The style goes to the document in one step.
void apply_style(Application& app) { app.document()->set_style(app.style); }

// [ and ]: the dithering strength 10 % down or up.
void dither_strength_command(Application& app, const InputState& input) {
    if (input.key_hit[keys::left_bracket] != 0) editor::step_dither_strength(app.style, -1);
    if (input.key_hit[keys::right_bracket] != 0) editor::step_dither_strength(app.style, +1);
    apply_style(app);
}

// With Shift a setting key steps the other way.
int direction(const InputState& input) { return input.shift ? -1 : +1; }

// M, Shift+M: the next or previous reduction method.
void method_command(Application& app, const InputState& input) {
    editor::step_method(app.style, direction(input));
    apply_style(app);
}

// K: a square result, or one of the selection's proportions.
void shape_command(Application& app, const InputState&) {
    editor::toggle_shape(app.style);
    apply_style(app);
}

// B, C, V (Shift: down): brightness, contrast and saturation 10 up or down.
void brightness_command(Application& app, const InputState& input) {
    editor::step_brightness(app.style, direction(input));
    apply_style(app);
}
void contrast_command(Application& app, const InputState& input) {
    editor::step_contrast(app.style, direction(input));
    apply_style(app);
}
void saturation_command(Application& app, const InputState& input) {
    editor::step_saturation(app.style, direction(input));
    apply_style(app);
}

// O: a palette file chosen in the system's dialog joins the palette list and
// becomes the palette; one that cannot be read says why in the status line.
void open_palette_command(Application& app, const InputState&) {
    const std::string start_folder =
        app.last_palette_folder.empty() ? core::user_palette_folder() : app.last_palette_folder;
    const std::string path = dialogs::dialogs().open_palette(
        start_folder,
        std::vector<std::string>(core::palette_file_extensions.begin(), core::palette_file_extensions.end()));
    if (path.empty()) return;
    app.last_palette_folder = std::filesystem::u8path(path).parent_path().u8string();
    const core::PaletteParse parsed = core::read_palette_file(path);
    if (!parsed) {
        std::cerr << messages::palette_file_failure_line({path, parsed.error()}) << '\n';
        app.status_line.show(messages::palette_file_status(path, parsed.error()), app.clock());
        return;
    }
    app.palettes.choose(core::PaletteChoice{core::palette_name_of(path), parsed.value(), 0, ""}, path);
    if (app.document()) app.document()->set_palette(app.palettes.palette(), app.palettes.dither());
}

// F1 and H: the keys' list, until the next key (Application::update hides it).
void show_keys_command(Application& app, const InputState&) { app.keys_shown = true; }

// Whether a command needs a loaded picture.
constexpr bool always = false;
constexpr bool with_picture = true;

}  // namespace

bool Trigger::hit_by(const InputState& input) const {
    if (drag) return input.drag_done;
    if (drop) return !input.dropped_file.empty();
    for (const int key : keys) {
        if (input.key_hit[key] != 0) return true;
    }
    return false;
}

// The help text names + - * /: the keypad's keys and the main keyboard's do the same.
const std::vector<Command>& command_table() {
    static const std::vector<Command> table = {
        {on_keys({keys::escape}), always, CommandGroup::alone, quit_command},
        {on_keys({keys::l}), always, CommandGroup::alone, load_command},
        {on_drop(), always, CommandGroup::alone, drop_command},
        {on_keys({keys::z}), with_picture, CommandGroup::history_step, undo_command},
        {on_keys({keys::y}), with_picture, CommandGroup::history_step, redo_command},
        {on_drag(), with_picture, CommandGroup::alone, drag_command},
        {on_keys({keys::keypad_plus, keys::main_equals_plus}), with_picture, CommandGroup::size_step, grow_command},
        {on_keys({keys::keypad_minus, keys::main_minus}), with_picture, CommandGroup::size_step, shrink_command},
        {on_keys({keys::p, keys::d}), with_picture, CommandGroup::alone, palette_command},
        {on_keys({keys::keypad_multiply, keys::main_asterisk}), with_picture, CommandGroup::view_step, zoom_in_command},
        {on_keys({keys::keypad_divide, keys::main_slash}), with_picture, CommandGroup::view_step, zoom_out_command},
        {on_keys({keys::left}), with_picture, CommandGroup::view_step, arrow_command<-1, 0>},
        {on_keys({keys::right}), with_picture, CommandGroup::view_step, arrow_command<+1, 0>},
        {on_keys({keys::up}), with_picture, CommandGroup::view_step, arrow_command<0, -1>},
        {on_keys({keys::down}), with_picture, CommandGroup::view_step, arrow_command<0, +1>},
        {on_keys({keys::left_bracket, keys::right_bracket}), with_picture, CommandGroup::alone,
         dither_strength_command},
        {on_keys({keys::m}), with_picture, CommandGroup::alone, method_command},
        {on_keys({keys::k}), with_picture, CommandGroup::alone, shape_command},
        {on_keys({keys::b}), with_picture, CommandGroup::alone, brightness_command},
        {on_keys({keys::c}), with_picture, CommandGroup::alone, contrast_command},
        {on_keys({keys::v}), with_picture, CommandGroup::alone, saturation_command},
        {on_keys({keys::o}), always, CommandGroup::alone, open_palette_command},
        {on_keys({keys::f1, keys::h}), always, CommandGroup::alone, show_keys_command},
        {on_keys({keys::s}), with_picture, CommandGroup::alone, save_command},
    };
    return table;
}

void run_commands(Application& app, const InputState& input) {
    std::set<CommandGroup> groups_run;
    for (const Command& command : command_table()) {
        if (command.needs_picture && app.document() == nullptr) continue;
        if (!command.trigger.hit_by(input)) continue;
        if (command.group != CommandGroup::alone && !groups_run.insert(command.group).second) continue;
        command.run(app, input);
    }
}

}  // namespace app
