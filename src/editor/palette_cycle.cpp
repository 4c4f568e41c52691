#include "editor/palette_cycle.h"

#include <algorithm>
#include <utility>

#include "core/palettes/builtin_palettes.h"
#include "core/palettes/palette_names.h"

namespace editor {

PaletteCycle::PaletteCycle() : choices_(core::builtin_palettes()) {}

PaletteCycle::PaletteCycle(std::vector<core::PaletteChoice> choices) : choices_(std::move(choices)) {}

void PaletteCycle::next_palette() { place_ = (place_ + 1) % (choices_.size() + 1); }

void PaletteCycle::previous_palette() { place_ = (place_ + choices_.size()) % (choices_.size() + 1); }

void PaletteCycle::next_dither() { dither_place_ = (dither_place_ + 1) % core::all_dithers().size(); }

void PaletteCycle::follow(const std::optional<core::PaletteChoice>& palette, core::Dither dither) {
    place_ = 0;
    for (std::size_t i = 0; palette && i < choices_.size(); ++i) {
        if (choices_[i] == *palette) {
            place_ = i + 1;
            break;
        }
    }
    const auto& dithers = core::all_dithers();
    for (std::size_t i = 0; i < dithers.size(); ++i) {
        if (dithers[i] == dither) dither_place_ = i;
    }
}

void PaletteCycle::choose(const core::PaletteChoice& choice) {
    const auto found = std::find(choices_.begin(), choices_.end(), choice);
    if (found == choices_.end()) {
        choices_.push_back(choice);
        place_ = choices_.size();
    } else {
        place_ = static_cast<std::size_t>(found - choices_.begin()) + 1;
    }
}

std::optional<core::PaletteChoice> PaletteCycle::palette() const {
    if (place_ == 0) return std::nullopt;
    return choices_[place_ - 1];
}

core::Dither PaletteCycle::dither() const { return core::all_dithers()[dither_place_]; }

}  // namespace editor
