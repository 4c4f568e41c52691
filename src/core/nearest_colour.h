#pragma once

#include <vector>

#include "core/colour.h"
#include "core/oklab.h"

namespace core {

// Finds the palette colour nearest to a colour in OKLab.
class NearestColour {
public:
    // `palette` must not be empty.
    explicit NearestColour(const std::vector<Rgb8>& palette);

    // The index of the nearest palette colour; of equally near ones, the first.
    int index_of(const OkLab& colour) const;
    const OkLab& oklab(int index) const { return oklab_[static_cast<std::size_t>(index)]; }
    int size() const { return static_cast<int>(oklab_.size()); }

private:
    std::vector<OkLab> oklab_;
};

}  // namespace core
