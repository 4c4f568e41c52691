#pragma once

#include <optional>
#include <vector>

#include "core/colour/dither.h"
#include "core/palettes/palette.h"

namespace editor {

// The palette and dithering the user has chosen with P, Shift+P and D: a
// place in the list "off", then the palette list; a place among the
// dithering modes. Kept by the application, so a newly loaded picture gets
// the same choice.
class PaletteCycle {
public:
    // Off and no dithering, over the built-in palettes.
    PaletteCycle();
    // Off and no dithering, over `choices` (built-ins first, then files).
    explicit PaletteCycle(std::vector<core::PaletteChoice> choices);

    // P: the next palette; after the last one, off again.
    void next_palette();
    // Shift+P: the previous palette; before the first one, off, then the last.
    void previous_palette();
    // D: the next dithering mode, round the list.
    void next_dither();
    // Takes the place of `palette` (off when it is none or not in the list)
    // and of `dither`, so that P and D go on from a picture's settings.
    void follow(const std::optional<core::PaletteChoice>& palette, core::Dither dither);
    // O: `choice` (a palette file the user opened) becomes the palette; it
    // joins the list unless an entry of the same id and colours is there.
    void choose(const core::PaletteChoice& choice);

    // Nothing while off.
    std::optional<core::PaletteChoice> palette() const;
    core::Dither dither() const;
    const std::vector<core::PaletteChoice>& choices() const { return choices_; }

private:
    std::vector<core::PaletteChoice> choices_;
    std::size_t place_ = 0;  // 0: off; i: choices_[i - 1]
    std::size_t dither_place_ = 0;
};

}  // namespace editor
