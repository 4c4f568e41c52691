#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/colour/dither.h"
#include "core/palettes/palette.h"
#include "core/palettes/palette_list.h"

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
    // A palette folder's file is read when P or Shift+P first reaches it;
    // one that cannot be read leaves the list, the step goes on past it, and
    // its failure is returned (one per file passed over).
    std::vector<core::PaletteFileFailure> next_palette();
    // Shift+P: the previous palette; before the first one, off, then the last.
    std::vector<core::PaletteFileFailure> previous_palette();
    // D: the next dithering mode, round the list.
    void next_dither();
    // Takes the place of `palette` (off when it is none or not in the list)
    // and of `dither`, so that P and D go on from a picture's settings.
    void follow(const std::optional<core::PaletteChoice>& palette, core::Dither dither);
    // O: `choice` (read from `file`, a palette file the user opened) becomes
    // the palette; it joins the list unless an entry of the same id and
    // colours is there, and takes the place of `file`'s entry when the list
    // holds it unread.
    void choose(const core::PaletteChoice& choice, const std::string& file = "");

    // Nothing while off.
    std::optional<core::PaletteChoice> palette() const;
    core::Dither dither() const;
    const std::vector<core::PaletteChoice>& choices() const { return choices_; }

private:
    // Moves one place in `direction` (+1 or -1, round the list with off),
    // reading the file found there; see next_palette.
    std::vector<core::PaletteFileFailure> step_palette(int direction);

    std::vector<core::PaletteChoice> choices_;
    std::size_t place_ = 0;  // 0: off; i: choices_[i - 1]
    std::size_t dither_place_ = 0;
};

}  // namespace editor
