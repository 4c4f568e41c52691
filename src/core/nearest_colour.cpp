#include "core/nearest_colour.h"

namespace core {

NearestColour::NearestColour(const std::vector<Rgb8>& palette) {
    oklab_.reserve(palette.size());
    for (const Rgb8 colour : palette) oklab_.push_back(oklab_from_srgb(colour));
}

int NearestColour::index_of(const OkLab& colour) const {
    int best = 0;
    float best_distance = distance_squared(colour, oklab_[0]);
    for (std::size_t i = 1; i < oklab_.size(); ++i) {
        const float distance = distance_squared(colour, oklab_[i]);
        // Strictly nearer only: ties go to the lower index.
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace core
