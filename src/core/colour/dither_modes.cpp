#include "core/colour/dither_modes.h"

namespace core {

namespace {

// The first five keep the places they have always had in the D key's round;
// the later ones follow them.
constexpr DitherMode modes[] = {
    {Dither::none, "none", "none"},
    {Dither::ordered4, "ordered4", "ordered 4x4"},
    {Dither::ordered8, "ordered8", "ordered 8x8"},
    {Dither::floyd_steinberg, "floyd-steinberg", "Floyd-Steinberg"},
    {Dither::atkinson, "atkinson", "Atkinson"},
    {Dither::ordered2, "ordered2", "ordered 2x2"},
    {Dither::jarvis_judice_ninke, "jarvis-judice-ninke", "Jarvis-Judice-Ninke"},
    {Dither::stucki, "stucki", "Stucki"},
    {Dither::burkes, "burkes", "Burkes"},
    {Dither::sierra, "sierra", "Sierra"},
    {Dither::sierra_lite, "sierra-lite", "Sierra Lite"},
};

}  // namespace

const DitherMode* dither_modes() { return modes; }

std::size_t dither_mode_count() { return sizeof modes / sizeof modes[0]; }

const DitherMode& dither_mode(Dither dither) {
    for (const DitherMode& mode : modes) {
        if (mode.dither == dither) return mode;
    }
    return modes[0];
}

}  // namespace core
