#pragma once

#include <functional>
#include <string>

namespace gfx {
class Window;
}

// The system's file dialogs and question boxes. Each returns a plain value;
// an empty string means nothing was chosen.
std::string open_file_dialog();
std::string save_file_dialog();
bool ask_yes_no(std::string text, std::string caption);
// An error message with an OK button.
void show_error_message(std::string text, std::string caption);

// The window the dialogs are shown over, which gets the keyboard back after
// each; null before the window opens and after it closes.
void set_dialog_owner(gfx::Window* window);

// The one way the rest of the program reaches the dialogs, so that tests can
// answer them. Defaults to the functions above.
struct Dialogs {
    std::function<std::string()> open_file = open_file_dialog;
    std::function<std::string()> save_file = save_file_dialog;
    std::function<bool(std::string, std::string)> ask_yes_no = ::ask_yes_no;
    std::function<void(std::string, std::string)> show_error = show_error_message;
};
Dialogs& dialogs();
