// The file dialogs and message boxes on Linux, with GTK 3, shown over the
// program's SDL window.

#include "dialogs/dialogs.h"

#ifndef _WIN32

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/picture_formats.h"
#include "gfx/window.h"

namespace dialogs {

namespace {

const char* const open_title = "Choose a source image";
const char* const save_title = "Save as an image";
const char* const palette_title = "Choose a palette file";
const char* const palettes_name = "Palettes";
const char* const cancel_label = "_Cancel";
const char* const open_label = "_Open";
const char* const save_label = "_Save";
const char* const pictures_name = "Pictures";
const char* const all_files_name = "All Files";
// GTK's "*.*" would hide names without a dot; "*" lists every file.
const char* const all_files_pattern = "*";

gfx::Window* dialog_owner = nullptr;

// GTK needs a display; without one every dialog answers "nothing chosen".
bool gtk_ready() {
    static const bool ready = gtk_init_check(nullptr, nullptr) != FALSE;
    return ready;
}

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using OwnedText = std::unique_ptr<gchar, GFreeDeleter>;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using ForeignWindow = std::unique_ptr<GdkWindow, GObjectUnref>;

// Gives the keyboard back to the program's window. Keys typed into the dialog,
// and the Return or Escape that closed it, must not reach the program as
// commands once its window has focus again.
void return_focus_to_owner() {
    if (dialog_owner != nullptr) dialog_owner->take_back_keyboard();
}

// Owns one dialog widget: destroys it, lets GTK finish closing it and hands
// the keyboard back, on every way out of the call that showed it.
class DialogGuard {
public:
    explicit DialogGuard(GtkWidget* widget) : widget_(widget) {}
    ~DialogGuard() {
        gtk_widget_destroy(widget_);
        while (gtk_events_pending()) gtk_main_iteration();
        return_focus_to_owner();
    }
    DialogGuard(const DialogGuard&) = delete;
    DialogGuard& operator=(const DialogGuard&) = delete;

    GtkWidget* widget() const { return widget_; }

private:
    GtkWidget* widget_;
};

// The program's window as GDK sees it, for making the dialog its transient;
// null when there is no window or it is not an X11 window.
ForeignWindow owner_as_gdk_window() {
    if (dialog_owner == nullptr) return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    const unsigned long id = dialog_owner->x11_window_id();
    if (id == 0) return nullptr;
    return ForeignWindow(gdk_x11_window_foreign_new_for_display(display, id));
}

// Without a window manager nobody gives the dialog the keyboard; take it.
gboolean take_focus_when_mapped(GtkWidget* widget, GdkEvent*, gpointer) {
    gdk_window_focus(gtk_widget_get_window(widget), GDK_CURRENT_TIME);
    return FALSE;
}

// A glob pattern matching "*.<extension>" in any letter case: GTK's patterns
// are case-sensitive, so each letter becomes a "[pP]" pair.
std::string any_case_pattern(const std::string& extension) {
    std::string pattern = "*.";
    for (const char c : extension) {
        const auto letter = static_cast<unsigned char>(c);
        if (std::isalpha(letter)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(letter));
            pattern += static_cast<char>(std::toupper(letter));
            pattern += ']';
        } else {
            pattern += c;
        }
    }
    return pattern;
}

// A filter named `name` for files matching any of `patterns`; the chooser takes it over.
void add_filter(GtkFileChooser* chooser, const char* name, const std::vector<std::string>& patterns) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name);
    for (const std::string& pattern : patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
}

std::vector<std::string> any_case_patterns(const std::vector<std::string>& extensions) {
    std::vector<std::string> patterns;
    for (const std::string& extension : extensions) patterns.push_back(any_case_pattern(extension));
    return patterns;
}

// The open dialog's first filter: its name and the extensions it shows.
struct OpenFilter {
    const char* name;
    std::vector<std::string> extensions;
};

OpenFilter picture_filter() { return {pictures_name, base::picture_extension_names()}; }

bool is_folder(const char* path) { return path != nullptr && g_file_test(path, G_FILE_TEST_IS_DIR); }

// The folder asked for, else the user's Pictures folder, else home: never
// GTK's "Recent", which is empty on a new machine.
std::string start_folder_or_default(const std::string& folder) {
    if (!folder.empty() && is_folder(folder.c_str())) return folder;
    const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
    if (is_folder(pictures)) return pictures;
    return g_get_home_dir();
}

// Shows the dialog modally over the program's window; returns the response.
gint run_dialog(GtkWidget* dialog) {
    g_signal_connect(dialog, "map-event", G_CALLBACK(take_focus_when_mapped), nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_widget_realize(dialog);
    const ForeignWindow owner = owner_as_gdk_window();
    if (owner) gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner.get());
    return gtk_dialog_run(GTK_DIALOG(dialog));
}

// `filter` is used by the open dialogs only.
std::string file_dialog(const char* title, GtkFileChooserAction action, const char* accept_label,
                        const std::string& start_folder, const std::string& proposed_name,
                        const OpenFilter& filter = {}) {
    if (!gtk_ready()) return "";
    DialogGuard guard(gtk_file_chooser_dialog_new(title, nullptr, action, cancel_label, GTK_RESPONSE_CANCEL,
                                                  accept_label, GTK_RESPONSE_ACCEPT, nullptr));
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(guard.widget());
    gtk_dialog_set_default_response(GTK_DIALOG(guard.widget()), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_current_folder(chooser, start_folder_or_default(start_folder).c_str());

    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        // The name chosen is never written itself: the program asks about the files it would replace.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        if (!proposed_name.empty()) gtk_file_chooser_set_current_name(chooser, proposed_name.c_str());
    } else {
        // The first filter added is the one in force when the dialog opens.
        add_filter(chooser, filter.name, any_case_patterns(filter.extensions));
    }
    add_filter(chooser, all_files_name, {all_files_pattern});

    if (run_dialog(guard.widget()) != GTK_RESPONSE_ACCEPT) return "";
    const OwnedText file_name(gtk_file_chooser_get_filename(chooser));
    return file_name ? std::string(file_name.get()) : std::string();
}

GtkWidget* message_box(GtkMessageType type, GtkButtonsType buttons, const std::string& text,
                       const std::string& caption) {
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    return box;
}

}  // namespace

std::string open_file_dialog(std::string start_folder) {
    return file_dialog(open_title, GTK_FILE_CHOOSER_ACTION_OPEN, open_label, start_folder, "", picture_filter());
}

std::string open_palette_dialog(std::string start_folder, std::vector<std::string> extensions) {
    return file_dialog(palette_title, GTK_FILE_CHOOSER_ACTION_OPEN, open_label, start_folder, "",
                       {palettes_name, std::move(extensions)});
}

std::string save_file_dialog(std::string start_folder, std::string proposed_name) {
    return file_dialog(save_title, GTK_FILE_CHOOSER_ACTION_SAVE, save_label, start_folder, proposed_name);
}

// The files are in the folder the user chose.
void offer_saved_files(std::vector<std::string>) {}

bool ask_yes_no(std::string text, std::string caption) {
    if (!gtk_ready()) return false;
    DialogGuard guard(message_box(GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, text, caption));
    gtk_dialog_set_default_response(GTK_DIALOG(guard.widget()), GTK_RESPONSE_YES);
    return run_dialog(guard.widget()) == GTK_RESPONSE_YES;
}

void show_error_message(std::string text, std::string caption) {
    if (!gtk_ready()) {
        // No display to show it on: the terminal is the only place left.
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    DialogGuard guard(message_box(GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, text, caption));
    run_dialog(guard.widget());
}

bool can_show_dialogs() { return gtk_ready(); }

void set_dialog_owner(gfx::Window* window) { dialog_owner = window; }

}  // namespace dialogs

#endif  // _WIN32
