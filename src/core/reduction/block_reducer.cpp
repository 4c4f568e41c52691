#include "core/reduction/block_reducer.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

BlockReducer::BlockReducer(int width, int height, int factor, base::PixelFormat format)
    : width_(width),
      height_(height),
      factor_(std::max(1, factor)),
      with_alpha_(base::has_alpha(format)),
      reduced_((width + factor_ - 1) / factor_, (height + factor_ - 1) / factor_, format),
      blocks_(row_blocks(width, factor_)),
      sums_(static_cast<std::size_t>(reduced_.width()) * (with_alpha_ ? 4 : 3)),
      row_sums_(sums_.size()) {}

void BlockReducer::add_row(const std::uint8_t* row) {
    if (row_ >= height_) return;
    // Blocks of one pixel are the pixels as they are (a fully transparent
    // one keeps its colour, as reduce_by_blocks leaves it).
    if (factor_ == 1) {
        std::memcpy(
            reduced_.row(row_), row,
            static_cast<std::size_t>(width_) * static_cast<std::size_t>(base::bytes_per_pixel(reduced_.format())));
        ++row_;
        return;
    }
    if (with_alpha_) {
        add_row_with_alpha(row, width_, factor_, sums_.data());
    } else {
        add_row_opaque(row, blocks_, row_sums_.data(), sums_.data());
    }
    ++row_;
    const int rows_in_band = row_ - band_ * factor_;
    if (rows_in_band < factor_ && row_ < height_) return;
    if (with_alpha_) {
        write_row_with_alpha(sums_.data(), width_, factor_, rows_in_band, reduced_.row(band_));
    } else {
        write_row_opaque(sums_.data(), width_, factor_, rows_in_band, reduced_.row(band_));
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    ++band_;
}

base::PixelBuffer BlockReducer::take() { return row_ == height_ ? std::move(reduced_) : base::PixelBuffer(); }

}  // namespace core
