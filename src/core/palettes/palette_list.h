#pragma once

#include <string>
#include <vector>

#include "core/palettes/palette.h"
#include "core/palettes/palette_file.h"
#include "core/result.h"

namespace core {

// A palette file that was left out of the list, and why.
struct PaletteFileFailure {
    std::string path;
    ParseError error;
};

struct PaletteList {
    std::vector<PaletteChoice> choices;
    std::vector<PaletteFileFailure> failures;
};

// The user's palette folder: $XDG_DATA_HOME/tessora/palettes, or
// ~/.local/share/tessora/palettes when XDG_DATA_HOME is unset, empty or not
// absolute; "" when neither it nor HOME is known.
std::string user_palette_folder();

// Every palette the user can choose: the built-in ones first, then each
// palette file in `folders` (files and links to files; sub-folders and
// hidden files are passed over), sorted by name (folder order for equal
// names). Only the names are read, so that no file slows the start: a file
// entry's colours come when it is chosen (read_palette_choice). A folder that
// does not exist adds nothing; an entry that palette_file_fault refuses is
// left out and listed in `failures`.
PaletteList palette_list(const std::vector<std::string>& folders);

// Reads the colours of a listed file (PaletteChoice::unread_file) into
// `choice`, which then holds them like any fixed palette; nothing to do for
// any other entry. On failure `choice` stays as it was.
Result<Done, ParseError> read_palette_choice(PaletteChoice& choice);

// The palette list of the user's folder and the installed one
// (`installed_palette_folder`, the folder of palette files that comes with
// the program; "" for none).
PaletteList palette_list_with_installed(const std::string& installed_palette_folder);

// The folder of palette files that comes with the program: "palettes" beside
// the executable (the build tree) or in the installed data folder.
std::string installed_palette_folder();

}  // namespace core
