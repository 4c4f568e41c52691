#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/colour/colour.h"

namespace core {

// The most colours a palette may have: what one byte can index.
inline constexpr std::size_t max_palette_colours = 256;

// A named list of colours, 1 to 256 of them, in the order the file or the
// table gives them.
struct Palette {
    std::string name;
    std::vector<Rgb8> colours;
};

// One entry of the palette list: fixed colours, or an adaptive palette whose
// colours are computed from each result anew.
struct PaletteChoice {
    // What the command line calls it: "pico8", "adaptive16", a file's name
    // without extension.
    std::string id;
    // The name shown in the caption; the colours when fixed (empty when adaptive).
    Palette palette;
    // How many colours an adaptive palette finds; 0 for a fixed palette.
    int adaptive_size = 0;
    // A palette folder's file, listed by name only: its colours are read
    // when it is chosen (read_palette_choice); "" for any other entry.
    std::string unread_file;

    bool is_adaptive() const { return adaptive_size > 0; }
};

bool operator==(const PaletteChoice& x, const PaletteChoice& y);
inline bool operator!=(const PaletteChoice& x, const PaletteChoice& y) { return !(x == y); }

}  // namespace core
