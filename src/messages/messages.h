#pragma once

#include <string>
#include <vector>

#include "core/colour/dither.h"
#include "core/picture/load_failure.h"
#include "core/files/output_files.h"
#include "core/palettes/palette_file.h"
#include "core/palettes/palette_list.h"
#include "core/pixelation.h"
#include "core/files/write_png_file.h"

// Every sentence the program shows a person, in one place.
namespace messages {

extern const char* const replace_question;
extern const char* const replace_caption;
extern const char* const load_failed_caption;
extern const char* const save_failed_caption;
extern const char* const replace_outputs_caption;
// After the report that the window cannot open for want of a display.
extern const char* const export_works_without_display;

// Before a save over existing files (`existing`, paths in output order):
// "Replace 5 existing files coffee_1.png ... coffee_16.png?", or the names
// of those that exist when fewer do.
std::string replace_outputs_question(const std::vector<std::string>& existing);

// The status line after a save whose files could not all be written (the
// message box says which).
extern const char* const not_saved_status;
// The status line after loading a picture whose file ends before the picture does.
extern const char* const cut_short_status;
// The status line after a save of the files named after `base` (a file name
// without folder or extension): its first and last file,
// "saved coffee_1.png ... coffee_16.png".
std::string saved_status(const std::string& base);
// The status line while a picture loads: its file name `name` and how much of
// it is decoded, "loading coffee.jpg: 42 %".
std::string loading_status(const std::string& name, int percent);

// Why a picture could not be loaded, in one sentence.
std::string load_failure_reason(const core::LoadFailure& failure);
// The load-failure box's text: the file's name, then the reason.
std::string load_failure_text(const std::string& path, const core::LoadFailure& failure);

// Why one file could not be written, e.g. "Permission denied".
std::string write_error_text(const core::WriteError& error);
// The save-failure box's text: each file that was not written, with its reason.
std::string save_failure_text(const std::vector<core::FileFailure>& failures);

// The dithering mode as the caption names it: "Floyd-Steinberg".
std::string dither_name(core::Dither dither);
// The palette caption: "palette: PICO-8 (16)  dithering: Floyd-Steinberg".
std::string palette_caption(const std::string& palette_name, int colour_count, core::Dither dither);
// Why a palette file was not taken: "line 3: a colour is not three numbers from 0 to 255".
std::string palette_file_error_text(const core::ParseError& error);
// The line on stderr for a palette file left out of the list.
std::string palette_file_failure_line(const core::PaletteFileFailure& failure);
// The status line after O chose a palette file that could not be taken:
// "x.gpl: line 3: a colour is not ...".
std::string palette_file_status(const std::string& path, const core::ParseError& error);

// The settings panel's line for each output setting of `pixelation` that is
// not at its default, with the keys that change it: "Strength 70 %  [ ]".
std::vector<std::string> changed_setting_lines(const core::Pixelation& pixelation);

// One row of the window's keys: the keys and what they do.
struct KeyHelp {
    const char* keys;
    const char* action;
};
// Every key of the window, as F1, --help, the README and the manual list them.
const std::vector<KeyHelp>& window_keys();
// The window's keys as text for --help: a heading, then a line per row.
std::string window_keys_text();

}  // namespace messages
