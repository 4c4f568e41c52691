#include "core/reduction/cell_sums.h"

#include "core/reduction/box_row_sums.h"
#include "core/reduction/box_runs.h"
#include "core/reduction/square_sums.h"

namespace core {

CellSums cell_sums(const SelectionPixels& pixels, const CellGrid& grid, bool with_squares) {
    CellSums cells;
    cells.columns = static_cast<int>(grid.columns.size());
    cells.rows = static_cast<int>(grid.rows.size());
    cells.channels = pixels.channels();
    const std::size_t values = static_cast<std::size_t>(cells.columns) * cells.rows * cells.channels;
    cells.sums.assign(values, 0);
    if (with_squares) cells.squares.assign(values, 0);
    cells.counts.resize(static_cast<std::size_t>(cells.columns) * cells.rows);
    for (int v = 0; v < cells.rows; ++v) {
        for (int u = 0; u < cells.columns; ++u) {
            cells.counts[static_cast<std::size_t>(v) * cells.columns + u] =
                static_cast<std::uint64_t>(grid.columns[static_cast<std::size_t>(u)].count) *
                static_cast<std::uint64_t>(grid.rows[static_cast<std::size_t>(v)].count);
        }
    }

    std::vector<BoxRun> runs(grid.columns.size());
    for (std::size_t u = 0; u < runs.size(); ++u) {
        runs[u].first = grid.columns[u].first;
        runs[u].count = grid.columns[u].count;
    }
    const int channels = cells.channels;
    std::vector<std::uint32_t> row_sums(runs.size() * static_cast<std::size_t>(channels));
    // Each column's squares over the rows of a cell, sorted into channels
    // once per cell.
    std::vector<SquareSumLanes> square_lanes(with_squares ? runs.size() : 0, SquareSumLanes(channels));
    for (int v = 0; v < cells.rows; ++v) {
        const Span& rows = grid.rows[static_cast<std::size_t>(v)];
        std::uint64_t* sums = cells.sums.data() + cells.at(0, v, 0);
        for (int y = rows.first; y < rows.first + rows.count; ++y) {
            const std::uint8_t* row = pixels.row(y);
            // Asking for the next row's bytes meanwhile: without it the sums
            // wait on the memory (three times as long on a whole picture).
            const std::uint8_t* next = y + 1 < pixels.height() ? pixels.row(y + 1) : nullptr;
            sum_box_runs(row, runs.data(), cells.columns, channels, row_sums.data(), BoxKernel::fastest, next);
            for (std::size_t i = 0; i < row_sums.size(); ++i) sums[i] += row_sums[i];
            // The squares of a cell's rows two at a time: the row before
            // this one waits for it.
            if (!with_squares || ((y - rows.first) % 2 == 0 && y + 1 < rows.first + rows.count)) continue;
            const bool pair = (y - rows.first) % 2 == 1;
            const std::uint8_t* previous = pair ? pixels.row(y - 1) : nullptr;
            for (int u = 0; u < cells.columns; ++u) {
                const Span& columns = grid.columns[static_cast<std::size_t>(u)];
                const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(columns.first) * channels;
                SquareSumLanes& lanes = square_lanes[static_cast<std::size_t>(u)];
                if (pair) {
                    lanes.add_two_rows(previous + offset, row + offset, columns.count);
                } else {
                    lanes.add(row + offset, columns.count);
                }
            }
        }
        if (!with_squares) continue;
        std::uint64_t* squares = cells.squares.data() + cells.at(0, v, 0);
        for (int u = 0; u < cells.columns; ++u) {
            square_lanes[static_cast<std::size_t>(u)].add_to(squares + static_cast<std::ptrdiff_t>(u) * channels);
        }
    }
    return cells;
}

}  // namespace core
