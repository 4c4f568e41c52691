#include "core/reduction/perceptual_reduce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/reduction/cell_grid.h"
#include "core/reduction/cell_sums.h"
#include "core/reduction/selection_pixels.h"

namespace core {

namespace {

// Patches are 2 x 2 result pixels, the paper's recommended size (fewer where
// the result is one pixel across or down).
constexpr int patch_side = 2;
// The paper's threshold on S_l for values 0..1 (1e-6), for values 0..255.
constexpr double flat_variance = 1e-6 * 255.0 * 255.0;

// One channel of the result from the cells' means and means of squares
// (width x height each, row by row).
void solve_channel(const std::vector<double>& mean, const std::vector<double>& mean_square, int width, int height,
                   std::vector<double>& result) {
    const int patch_width = std::min(patch_side, width);
    const int patch_height = std::min(patch_side, height);
    const int patches_across = width - patch_width + 1;
    const int patches_down = height - patch_height + 1;
    const double patch_pixels = patch_width * patch_height;

    // Per pixel: the sums over the patches that hold it of M + R (L - M),
    // gathered as sum(M) - sum(R M) + L sum(R), and how many patches.
    std::vector<double> sum_m(mean.size(), 0.0), sum_r(mean.size(), 0.0), sum_rm(mean.size(), 0.0);
    std::vector<int> patches(mean.size(), 0);
    for (int pv = 0; pv < patches_down; ++pv) {
        for (int pu = 0; pu < patches_across; ++pu) {
            double l = 0.0, l_squared = 0.0, h_squared = 0.0;
            for (int dv = 0; dv < patch_height; ++dv) {
                for (int du = 0; du < patch_width; ++du) {
                    const std::size_t i = static_cast<std::size_t>(pv + dv) * width + (pu + du);
                    l += mean[i];
                    l_squared += mean[i] * mean[i];
                    h_squared += mean_square[i];
                }
            }
            const double m = l / patch_pixels;
            const double s_l = l_squared / patch_pixels - m * m;
            const double s_h = h_squared / patch_pixels - m * m;
            const double r = s_l < flat_variance ? 0.0 : std::sqrt(std::max(0.0, s_h) / s_l);
            for (int dv = 0; dv < patch_height; ++dv) {
                for (int du = 0; du < patch_width; ++du) {
                    const std::size_t i = static_cast<std::size_t>(pv + dv) * width + (pu + du);
                    sum_m[i] += m;
                    sum_r[i] += r;
                    sum_rm[i] += r * m;
                    ++patches[i];
                }
            }
        }
    }
    result.resize(mean.size());
    for (std::size_t i = 0; i < mean.size(); ++i) {
        result[i] = (sum_m[i] + sum_r[i] * mean[i] - sum_rm[i]) / patches[i];
    }
}

}  // namespace

FreeImageBitmap perceptual_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height) {
    const SelectionPixels pixels(source, selection);
    const int channels = pixels.channels();
    if (channels == 0) return nullptr;
    FreeImageBitmap result = allocate_result(width, height, channels);
    if (!result) return nullptr;

    const CellGrid grid = cell_grid(pixels.width(), pixels.height(), width, height);
    const CellSums cells = cell_sums(pixels, grid, true);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<double> mean(count), mean_square(count), solved;
    for (int c = 0; c < channels; ++c) {
        for (int v = 0; v < height; ++v) {
            for (int u = 0; u < width; ++u) {
                const std::size_t i = static_cast<std::size_t>(v) * width + u;
                const double pixels_in_cell = static_cast<double>(cells.counts[i]);
                mean[i] = static_cast<double>(cells.sums[cells.at(u, v, c)]) / pixels_in_cell;
                mean_square[i] = static_cast<double>(cells.squares[cells.at(u, v, c)]) / pixels_in_cell;
            }
        }
        solve_channel(mean, mean_square, width, height, solved);
        for (int v = 0; v < height; ++v) {
            std::uint8_t* target = result_row(result.get(), v);
            for (int u = 0; u < width; ++u) {
                target[u * channels + c] = result_byte(solved[static_cast<std::size_t>(v) * width + u]);
            }
        }
    }
    return result;
}

}  // namespace core
