#include "core/reduction/preview_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/reduction/block_reducer.h"

namespace core {

int preview_reduction_factor(int width, int height, float preview_width, float preview_height) {
    if (preview_width <= 0.0f || preview_height <= 0.0f) return 1;
    const double ratio =
        std::min(width / static_cast<double>(preview_width), height / static_cast<double>(preview_height));
    return std::max(1, static_cast<int>(std::floor(ratio)));
}

base::PixelBuffer reduce_by_blocks(const base::PixelBuffer& pixels, int factor) {
    if (pixels.is_empty() || factor < 2) return pixels;
    BlockReducer reducer(pixels.width(), pixels.height(), factor, pixels.format());
    for (int y = 0; y < pixels.height(); ++y) reducer.add_row(pixels.row(y));
    return reducer.take();
}

base::PixelBuffer reduce_for_preview(const base::PixelBuffer& pixels, float preview_width, float preview_height) {
    if (pixels.is_empty()) return pixels;
    const int factor = preview_reduction_factor(pixels.width(), pixels.height(), preview_width, preview_height);
    return reduce_by_blocks(pixels, factor);
}

}  // namespace core
