#include "core/reduction/preview_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/reduction/box_row_sums.h"

namespace core {

namespace {

constexpr int alpha_index = 3;  // the alpha byte of bgra32 and rgba32

// The blocks of one row as runs of pixels.
std::vector<BoxRun> row_blocks(int width, int factor) {
    std::vector<BoxRun> blocks;
    for (int x0 = 0; x0 < width; x0 += factor) {
        BoxRun block;
        block.first = x0;
        block.count = std::min(width - x0, factor);
        blocks.push_back(block);
    }
    return blocks;
}

// Adds one row of pixels into the per-column sums of its blocks, with the
// vector sums of the box reduction.
void add_row_opaque(const std::uint8_t* row, const std::vector<BoxRun>& blocks, std::uint32_t* row_sums,
                    std::uint64_t* sums) {
    sum_box_runs(row, blocks.data(), static_cast<int>(blocks.size()), 3, row_sums, BoxKernel::fastest);
    for (std::size_t i = 0; i < blocks.size() * 3; ++i) sums[i] += row_sums[i];
}

// Sums of alpha and of each colour times alpha.
void add_row_with_alpha(const std::uint8_t* row, int width, int factor, std::uint64_t* sums) {
    for (int x0 = 0; x0 < width; x0 += factor, sums += 4) {
        const int x1 = std::min(width, x0 + factor);
        std::uint64_t s0 = 0, s1 = 0, s2 = 0, sa = 0;
        for (const std::uint8_t* p = row + 4 * x0; p != row + 4 * x1; p += 4) {
            const std::uint32_t a = p[alpha_index];
            s0 += p[0] * a;
            s1 += p[1] * a;
            s2 += p[2] * a;
            sa += a;
        }
        sums[0] += s0;
        sums[1] += s1;
        sums[2] += s2;
        sums[3] += sa;
    }
}

std::uint8_t rounded_mean(std::uint64_t sum, std::uint64_t count) {
    return static_cast<std::uint8_t>((sum + count / 2) / count);
}

void write_row_opaque(const std::uint64_t* sums, int width, int factor, int rows, std::uint8_t* out) {
    const int out_width = (width + factor - 1) / factor;
    for (int ox = 0; ox < out_width; ++ox, sums += 3, out += 3) {
        const int columns = std::min(width - ox * factor, factor);
        const std::uint64_t count = static_cast<std::uint64_t>(columns) * rows;
        for (int c = 0; c < 3; ++c) out[c] = rounded_mean(sums[c], count);
    }
}

void write_row_with_alpha(const std::uint64_t* sums, int width, int factor, int rows, std::uint8_t* out) {
    const int out_width = (width + factor - 1) / factor;
    for (int ox = 0; ox < out_width; ++ox, sums += 4, out += 4) {
        const int columns = std::min(width - ox * factor, factor);
        const std::uint64_t count = static_cast<std::uint64_t>(columns) * rows;
        const std::uint64_t alpha_sum = sums[3];
        for (int c = 0; c < 3; ++c) out[c] = alpha_sum == 0 ? 0 : rounded_mean(sums[c], alpha_sum);
        out[alpha_index] = rounded_mean(alpha_sum, count);
    }
}

}  // namespace

int preview_reduction_factor(int width, int height, float preview_width, float preview_height) {
    if (preview_width <= 0.0f || preview_height <= 0.0f) return 1;
    const double ratio =
        std::min(width / static_cast<double>(preview_width), height / static_cast<double>(preview_height));
    return std::max(1, static_cast<int>(std::floor(ratio)));
}

base::PixelBuffer reduce_by_blocks(const base::PixelBuffer& pixels, int factor) {
    if (pixels.is_empty() || factor < 2) return pixels;

    const int width = pixels.width();
    const int height = pixels.height();
    const int out_width = (width + factor - 1) / factor;
    const int out_height = (height + factor - 1) / factor;
    const bool with_alpha = base::has_alpha(pixels.format());
    const int channels = with_alpha ? 4 : 3;

    base::PixelBuffer reduced(out_width, out_height, pixels.format());
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(out_width) * channels);
    const std::vector<BoxRun> blocks = row_blocks(width, factor);
    std::vector<std::uint32_t> row_sums(sums.size());
    for (int oy = 0; oy < out_height; ++oy) {
        const int y0 = oy * factor;
        const int y1 = std::min(height, y0 + factor);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            if (with_alpha) {
                add_row_with_alpha(pixels.row(y), width, factor, sums.data());
            } else {
                add_row_opaque(pixels.row(y), blocks, row_sums.data(), sums.data());
            }
        }
        if (with_alpha) {
            write_row_with_alpha(sums.data(), width, factor, y1 - y0, reduced.row(oy));
        } else {
            write_row_opaque(sums.data(), width, factor, y1 - y0, reduced.row(oy));
        }
    }
    return reduced;
}

base::PixelBuffer reduce_for_preview(const base::PixelBuffer& pixels, float preview_width, float preview_height) {
    if (pixels.is_empty()) return pixels;
    const int factor = preview_reduction_factor(pixels.width(), pixels.height(), preview_width, preview_height);
    return reduce_by_blocks(pixels, factor);
}

}  // namespace core
