#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/colour/dither.h"
#include "core/palettes/palette.h"
#include "core/palettes/palette_file.h"
#include "core/result.h"

namespace core {

// The palette the name stands for, as the command line takes it.
struct PaletteLookup {
    // Nothing for "off".
    std::optional<PaletteChoice> choice;
};

// No palette has this name, and no readable palette file this path.
struct UnknownPalette {
    std::string name;
    // Set when `name` is a file that exists but could not be read as a palette.
    std::optional<ParseError> file_error;
};

// "off", the id of an entry of `choices` ("1bit", "grey4", "grey16",
// "gameboy", "pico8", "cga", "adaptive4" ... "adaptive64", or a palette file's
// name without extension from the palette folders), "adaptiveN" for any N
// from 2 to 256, or the path of a palette file. Ids are matched exactly, then
// adaptiveN, then paths.
Result<PaletteLookup, UnknownPalette> palette_by_name(const std::string& name,
                                                      const std::vector<PaletteChoice>& choices);

// The names palette_by_name knows, for a usage message: "off" and the ids.
std::vector<std::string> palette_names(const std::vector<PaletteChoice>& choices);

// The mode of a command-line name of core/colour/dither_modes.h's table:
// "none", "ordered4", "floyd-steinberg", "sierra-lite", ...
std::optional<Dither> dither_by_name(const std::string& name);
// The command-line name of a dithering mode.
const char* dither_id(Dither dither);
// Every dithering mode, in the order D steps through them.
std::vector<Dither> all_dithers();

}  // namespace core
