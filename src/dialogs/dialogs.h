#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gfx {
class Window;
}

namespace dialogs {

// The system's file dialogs and question boxes. Each returns a plain value;
// an empty string means nothing was chosen.

// Asks for a picture to open, starting in `start_folder`; when that is empty
// or no folder, in the user's Pictures folder, else the home folder. The
// first filter shows only the picture files the program reads.
std::string open_file_dialog(std::string start_folder);
// Asks for a palette file to open, starting in `start_folder` (as above);
// the first filter shows only files of `extensions` (lower case, no dot).
std::string open_palette_dialog(std::string start_folder, std::vector<std::string> extensions);
// Asks for the name to save under, starting in `start_folder` (as above) with
// `proposed_name` filled in.
std::string save_file_dialog(std::string start_folder, std::string proposed_name);
// Hands the files just written to the user: on the desktop they are in the
// folder chosen already, so nothing happens; the browser offers them as
// downloads (and forgets its own copies).
void offer_saved_files(std::vector<std::string> paths);
bool ask_yes_no(std::string text, std::string caption);
// An error message with an OK button; on the standard error when no box can be shown.
void show_error_message(std::string text, std::string caption);
// Whether the boxes above can be shown (there is a display to show them on).
bool can_show_dialogs();

// The window the dialogs are shown over, which gets the keyboard back after
// each; null before the window opens and after it closes.
void set_dialog_owner(gfx::Window* window);

// The one way the rest of the program reaches the dialogs, so that tests can
// answer them. Defaults to the functions above.
struct Dialogs {
    std::function<std::string(std::string start_folder)> open_file = open_file_dialog;
    std::function<std::string(std::string start_folder, std::vector<std::string> extensions)> open_palette =
        open_palette_dialog;
    std::function<std::string(std::string start_folder, std::string proposed_name)> save_file = save_file_dialog;
    std::function<void(std::vector<std::string>)> offer_saved = offer_saved_files;
    std::function<bool(std::string, std::string)> ask_yes_no = dialogs::ask_yes_no;
    std::function<void(std::string, std::string)> show_error = show_error_message;
    std::function<bool()> can_show = can_show_dialogs;
};
Dialogs& dialogs();

}  // namespace dialogs
