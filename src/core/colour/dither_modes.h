#pragma once

#include <cstddef>

#include "core/colour/dither.h"

namespace core {

// One dithering mode: what the command line calls it and what the caption
// shows.
struct DitherMode {
    Dither dither;
    const char* id;       // "floyd-steinberg"
    const char* caption;  // "Floyd-Steinberg"
};

// Every mode, in the order the window steps through them: the table the
// command line, the caption and the D key all read.
const DitherMode* dither_modes();
std::size_t dither_mode_count();

// The entry of `dither`.
const DitherMode& dither_mode(Dither dither);

}  // namespace core
