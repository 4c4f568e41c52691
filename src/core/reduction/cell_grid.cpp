#include "core/reduction/cell_grid.h"

#include <algorithm>

#include "core/reduction/box_runs.h"

namespace core {

namespace {

// The box filter's windows along one axis, first to last in its own order.
// A window without pixels (which the filter does not make for these sizes)
// would leave a result pixel without a source: it takes the nearest pixel.
std::vector<Span> spans(int source_length, int target_length) {
    std::vector<Span> result;
    result.reserve(static_cast<std::size_t>(target_length));
    for (const BoxRun& run : box_runs(source_length, target_length)) {
        if (run.count > 0) {
            result.push_back({run.first, run.count});
        } else {
            const int index = static_cast<int>(result.size());
            const int nearest = static_cast<int>((static_cast<long long>(index) * source_length) / target_length);
            result.push_back({std::min(nearest, source_length - 1), 1});
        }
    }
    return result;
}

}  // namespace

CellGrid cell_grid(int selection_width, int selection_height, int width, int height) {
    CellGrid grid;
    grid.columns = spans(selection_width, width);
    // The filter runs over scanlines, the bottom one first: its window v is
    // the result's row height - 1 - v, over the mirrored selection rows.
    const std::vector<Span> scanlines = spans(selection_height, height);
    grid.rows.resize(scanlines.size());
    for (std::size_t v = 0; v < scanlines.size(); ++v) {
        const Span& window = scanlines[v];
        grid.rows[scanlines.size() - 1 - v] = {selection_height - window.first - window.count, window.count};
    }
    return grid;
}

}  // namespace core
