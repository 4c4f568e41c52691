#include "editor/palette_cycle.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "core/palettes/builtin_palettes.h"
#include "core/palettes/palette_names.h"

namespace editor {

PaletteCycle::PaletteCycle() : choices_(core::builtin_palettes()) {}

PaletteCycle::PaletteCycle(std::vector<core::PaletteChoice> choices) : choices_(std::move(choices)) {}

std::vector<core::PaletteFileFailure> PaletteCycle::next_palette() { return step_palette(1); }

std::vector<core::PaletteFileFailure> PaletteCycle::previous_palette() { return step_palette(-1); }

std::vector<core::PaletteFileFailure> PaletteCycle::step_palette(int direction) {
    std::vector<core::PaletteFileFailure> failures;
    for (;;) {
        const std::size_t places = choices_.size() + 1;
        place_ = direction > 0 ? (place_ + 1) % places : (place_ + places - 1) % places;
        if (place_ == 0) break;
        core::PaletteChoice& choice = choices_[place_ - 1];
        const std::string file = choice.unread_file;
        const auto read = core::read_palette_choice(choice);
        if (read) break;
        failures.push_back({file, read.error()});
        choices_.erase(choices_.begin() + static_cast<std::ptrdiff_t>(place_ - 1));
        // The entry after it now has its place: a step forward looks there next.
        if (direction > 0) --place_;
    }
    return failures;
}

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

void PaletteCycle::choose(const core::PaletteChoice& choice, const std::string& file) {
    // The same file listed unread from the folders gives its place.
    const auto unread = std::find_if(choices_.begin(), choices_.end(), [&](const core::PaletteChoice& listed) {
        return !file.empty() && listed.unread_file == file;
    });
    if (unread != choices_.end()) *unread = choice;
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
