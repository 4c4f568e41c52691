#pragma once

#include <vector>

#include "core/palettes/palette.h"

namespace core {

// The palettes that come with the program, in list order: 1-bit black and
// white, 4 and 16 greys, the four greens of the classic handheld, PICO-8's 16,
// CGA's 16, then adaptive palettes of 4, 8, 16, 32 and 64 colours. ("Off", no
// palette, is not among them: it is the absence of one.)
const std::vector<PaletteChoice>& builtin_palettes();

// The sizes an adaptive palette may have.
inline constexpr int min_adaptive_colours = 2;
inline constexpr int max_adaptive_colours = 256;

// The adaptive palette of `size` colours, "adaptive<size>" (any size; the
// command line takes min_adaptive_colours .. max_adaptive_colours).
PaletteChoice adaptive_palette_choice(int size);

}  // namespace core
