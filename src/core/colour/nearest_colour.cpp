#include "core/colour/nearest_colour.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace core {

NearestColour::NearestColour(const std::vector<Rgb8>& palette) {
    oklab_.reserve(palette.size());
    for (const Rgb8 colour : palette) oklab_.push_back(oklab_from_srgb(colour));
    sort_by_lightness();
}

NearestColour::NearestColour(std::vector<OkLab> colours) : oklab_(std::move(colours)) { sort_by_lightness(); }

void NearestColour::sort_by_lightness() {
    by_lightness_.resize(oklab_.size());
    for (std::size_t i = 0; i < oklab_.size(); ++i) by_lightness_[i] = static_cast<int>(i);
    std::sort(by_lightness_.begin(), by_lightness_.end(), [this](int x, int y) {
        const float lx = oklab_[static_cast<std::size_t>(x)].l;
        const float ly = oklab_[static_cast<std::size_t>(y)].l;
        return lx != ly ? lx < ly : x < y;
    });
    lightness_.resize(oklab_.size());
    for (std::size_t i = 0; i < oklab_.size(); ++i)
        lightness_[i] = oklab_[static_cast<std::size_t>(by_lightness_[i])].l;
}

int NearestColour::index_of(const OkLab& colour, int guess) const {
    int best = -1;
    float best_distance = std::numeric_limits<float>::infinity();
    if (guess >= 0 && guess < size()) {
        best = guess;
        best_distance = distance_squared(colour, oklab_[static_cast<std::size_t>(guess)]);
    }
    const auto consider = [&](std::size_t place) {
        const int index = by_lightness_[place];
        const float distance = distance_squared(colour, oklab_[static_cast<std::size_t>(index)]);
        // Ties go to the lower index, as in a search in index order.
        if (distance < best_distance || (distance == best_distance && index < best)) {
            best_distance = distance;
            best = index;
        }
    };
    // Outwards from the colour's lightness, in both directions, until the
    // lightness difference alone is larger than the best distance (a distance
    // is never below its lightness part, even in floating point).
    const std::size_t start =
        static_cast<std::size_t>(std::lower_bound(lightness_.begin(), lightness_.end(), colour.l) - lightness_.begin());
    for (std::size_t place = start; place < lightness_.size(); ++place) {
        const float dl = lightness_[place] - colour.l;
        if (dl * dl > best_distance) break;
        consider(place);
    }
    for (std::size_t place = start; place-- > 0;) {
        const float dl = colour.l - lightness_[place];
        if (dl * dl > best_distance) break;
        consider(place);
    }
    return best;
}

}  // namespace core
