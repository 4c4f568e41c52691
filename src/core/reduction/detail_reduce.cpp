#include "core/reduction/detail_reduce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/reduction/cell_grid.h"
#include "core/reduction/cell_sums.h"
#include "core/reduction/selection_pixels.h"
#include "core/reduction/processor_features.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace core {

namespace {

constexpr int max_channels = 4;

// The guide of every cell: the cells' means smoothed with the 1-2-1 kernel
// across and down, weights renormalised where the grid ends.
std::vector<float> guides(const CellSums& cells) {
    std::vector<double> means(cells.sums.size());
    for (int v = 0; v < cells.rows; ++v) {
        for (int u = 0; u < cells.columns; ++u) {
            const double count = static_cast<double>(cells.counts[static_cast<std::size_t>(v) * cells.columns + u]);
            for (int c = 0; c < cells.channels; ++c) {
                means[cells.at(u, v, c)] = static_cast<double>(cells.sums[cells.at(u, v, c)]) / count;
            }
        }
    }
    constexpr int kernel[3] = {1, 2, 1};
    std::vector<float> guide(cells.sums.size());
    for (int v = 0; v < cells.rows; ++v) {
        for (int u = 0; u < cells.columns; ++u) {
            double total[max_channels] = {};
            int weights = 0;
            for (int dv = -1; dv <= 1; ++dv) {
                const int row = v + dv;
                if (row < 0 || row >= cells.rows) continue;
                for (int du = -1; du <= 1; ++du) {
                    const int column = u + du;
                    if (column < 0 || column >= cells.columns) continue;
                    const int weight = kernel[dv + 1] * kernel[du + 1];
                    weights += weight;
                    for (int c = 0; c < cells.channels; ++c) total[c] += weight * means[cells.at(column, row, c)];
                }
            }
            for (int c = 0; c < cells.channels; ++c) {
                guide[cells.at(u, v, c)] = static_cast<float>(total[c] / weights);
            }
        }
    }
    return guide;
}

// Weights are whole numbers: sqrt(distance^2) in 1/64 steps, from a table
// over every squared distance of up to four 8-bit channels. Whole-number
// sums are exact, so the result cannot depend on the order of the adds or
// on the processor.
constexpr int weight_steps = 64;
constexpr int max_squared_distance = max_channels * 255 * 255;

// In single precision, each step rounded once, as the vector loop does it:
// both give the same whole number (square roots are exact to the last bit
// everywhere).
inline int weight_of(int squared_distance) {
    return static_cast<int>(std::sqrt(static_cast<float>(squared_distance)) * static_cast<float>(weight_steps) + 0.5f);
}

const std::vector<std::uint16_t>& weight_table() {
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> weights(static_cast<std::size_t>(max_squared_distance) + 1);
        for (int d = 0; d <= max_squared_distance; ++d) {
            weights[static_cast<std::size_t>(d)] = static_cast<std::uint16_t>(weight_of(d));
        }
        return weights;
    }();
    return table;
}

// The distance-weighted sums of one run of a cell's row, added to `sums`:
// sums[0] the weights, sums[1 + c] the weighted channel c. Each pixel weighs
// its Euclidean distance to the guide (lambda = 1).
// Written out channel by channel, the totals in registers: the compiler
// keeps short loops over an array in memory.
template <int channels>
void add_weighted_run(const std::uint8_t* p, int count, const int* guide, const std::uint16_t* weights,
                      std::uint64_t* sums) {
    static_assert(channels == 3 || channels == 4, "3 or 4 bytes a pixel");
    const int g0 = guide[0], g1 = guide[1], g2 = guide[2], g3 = channels == 4 ? guide[3] : 0;
    std::uint64_t total_weight = 0, total0 = 0, total1 = 0, total2 = 0, total3 = 0;
    for (int i = 0; i < count; ++i, p += channels) {
        const int d0 = p[0] - g0, d1 = p[1] - g1, d2 = p[2] - g2;
        int squared = d0 * d0 + d1 * d1 + d2 * d2;
        if constexpr (channels == 4) {
            const int d3 = p[3] - g3;
            squared += d3 * d3;
        }
        const std::uint32_t weight = weights[squared];
        total_weight += weight;
        total0 += weight * p[0];
        total1 += weight * p[1];
        total2 += weight * p[2];
        if constexpr (channels == 4) total3 += weight * p[3];
    }
    sums[0] += total_weight;
    sums[1] += total0;
    sums[2] += total1;
    sums[3] += total2;
    if constexpr (channels == 4) sums[4] += total3;
}

#if defined(__SSE2__)

// 3-byte pixels eight at a time with AVX2, in the same whole numbers as the
// loop above (so the same bytes): each 128-bit half takes four pixels (12
// bytes), their channels spread into 16-bit words, the squared distances
// into 32-bit lanes, the weights computed as weight_of() computes the table
// (faster than gathering from it) and multiplied in with pmaddwd (a weight
// fits 15 bits, a level 8).
constexpr int avx2_pixels = 8;
// Vector steps before the 32-bit totals are emptied: each adds at most
// 32640 * 255 to a lane.
constexpr int avx2_steps_per_flush = 256;

// One cell's four 32-bit totals between runs (the weight, then each
// channel's), so that they are added up into 64 bits once every
// avx2_steps_per_flush steps instead of after each run of each row.
struct WeightedLanes {
    alignas(32) std::uint32_t lanes[4][8] = {};
    int steps = 0;
};

__attribute__((target("avx2"))) void empty_weighted_lanes(WeightedLanes& kept, std::uint64_t* sums) {
    for (int t = 0; t < 4; ++t) {
        for (std::uint32_t& lane : kept.lanes[t]) {
            sums[t] += lane;
            lane = 0;
        }
    }
    kept.steps = 0;
}

__attribute__((target("avx2"))) inline void store_weighted_lanes(WeightedLanes& kept, __m256i weight, __m256i total0,
                                                                 __m256i total1, __m256i total2) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(kept.lanes[0]), weight);
    _mm256_store_si256(reinterpret_cast<__m256i*>(kept.lanes[1]), total0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(kept.lanes[2]), total1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(kept.lanes[3]), total2);
}

__attribute__((target("avx2"))) void add_weighted_run_avx2(const std::uint8_t* p, int count, const int* guide,
                                                           const std::uint16_t* weights, std::uint64_t* sums,
                                                           WeightedLanes& kept) {
    constexpr char z = static_cast<char>(0x80);  // pshufb: a zero byte
    // Words: channel 0 of the four pixels, then channel 1; channel 2, then zeros.
    const __m256i first_two = _mm256_setr_epi8(0, z, 3, z, 6, z, 9, z, 1, z, 4, z, 7, z, 10, z,  //
                                               0, z, 3, z, 6, z, 9, z, 1, z, 4, z, 7, z, 10, z);
    const __m256i third = _mm256_setr_epi8(2, z, 5, z, 8, z, 11, z, z, z, z, z, z, z, z, z,  //
                                           2, z, 5, z, 8, z, 11, z, z, z, z, z, z, z, z, z);
    const auto g = [&](int c) { return static_cast<short>(guide[c]); };
    const __m256i guide_first_two = _mm256_setr_epi16(g(0), g(0), g(0), g(0), g(1), g(1), g(1), g(1),  //
                                                      g(0), g(0), g(0), g(0), g(1), g(1), g(1), g(1));
    const __m256i guide_third = _mm256_setr_epi16(g(2), g(2), g(2), g(2), 0, 0, 0, 0,  //
                                                  g(2), g(2), g(2), g(2), 0, 0, 0, 0);
    const __m256i zero = _mm256_setzero_si256();
    const __m256 steps_scale = _mm256_set1_ps(static_cast<float>(weight_steps));
    const __m256 half = _mm256_set1_ps(0.5f);

    // Each step reads 28 bytes from its first pixel: only while they lie
    // inside the run.
    const int vector_pixels = count * 3 >= 28 ? ((count * 3 - 28) / 3 / avx2_pixels + 1) * avx2_pixels : 0;
    __m256i total_weight = _mm256_load_si256(reinterpret_cast<const __m256i*>(kept.lanes[0]));
    __m256i total0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kept.lanes[1]));
    __m256i total1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kept.lanes[2]));
    __m256i total2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(kept.lanes[3]));
    int steps = kept.steps;
    for (int i = 0; i < vector_pixels; i += avx2_pixels, p += 3 * avx2_pixels) {
        const __m256i bytes =
            _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
        const __m256i levels01 = _mm256_shuffle_epi8(bytes, first_two);
        const __m256i levels2 = _mm256_shuffle_epi8(bytes, third);
        const __m256i d01 = _mm256_sub_epi16(levels01, guide_first_two);
        const __m256i d2 = _mm256_sub_epi16(levels2, guide_third);
        const __m256i s01 = _mm256_mullo_epi16(d01, d01);  // each square fits 16 bits unsigned
        const __m256i s2 = _mm256_mullo_epi16(d2, d2);
        const __m256i squared =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_unpacklo_epi16(s01, zero), _mm256_unpackhi_epi16(s01, zero)),
                             _mm256_unpacklo_epi16(s2, zero));
        const __m256 root = _mm256_sqrt_ps(_mm256_cvtepi32_ps(squared));
        const __m256i weight = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(root, steps_scale), half));
        total_weight = _mm256_add_epi32(total_weight, weight);
        total0 = _mm256_add_epi32(total0, _mm256_madd_epi16(weight, _mm256_unpacklo_epi16(levels01, zero)));
        total1 = _mm256_add_epi32(total1, _mm256_madd_epi16(weight, _mm256_unpackhi_epi16(levels01, zero)));
        total2 = _mm256_add_epi32(total2, _mm256_madd_epi16(weight, _mm256_unpacklo_epi16(levels2, zero)));
        if (++steps == avx2_steps_per_flush) {
            store_weighted_lanes(kept, total_weight, total0, total1, total2);
            empty_weighted_lanes(kept, sums);
            total_weight = total0 = total1 = total2 = zero;
            steps = 0;
        }
    }
    store_weighted_lanes(kept, total_weight, total0, total1, total2);
    kept.steps = steps;
    add_weighted_run<3>(p, count - vector_pixels, guide, weights, sums);
}

#endif

}  // namespace

FreeImageBitmap detail_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height, BoxKernel kernel) {
    const SelectionPixels pixels(source, selection);
    const int channels = pixels.channels();
    if (channels == 0) return nullptr;
    FreeImageBitmap result = allocate_result(width, height, channels);
    if (!result) return nullptr;

    const CellGrid grid = cell_grid(pixels.width(), pixels.height(), width, height);
    const CellSums cells = cell_sums(pixels, grid, false);
    const std::vector<float> guide = guides(cells);

    // The guides rounded to whole levels, for whole-number distances.
    std::vector<int> whole_guide(guide.size());
    for (std::size_t i = 0; i < guide.size(); ++i) whole_guide[i] = result_byte(guide[i]);
    const std::uint16_t* weights = weight_table().data();
#if defined(__SSE2__)
    const bool use_avx2 = kernel != BoxKernel::portable && kernel != BoxKernel::sse2 && processor_has_avx2();
#else
    const bool use_avx2 = false;
    (void)kernel;
#endif

    // Per cell of one result row: the weight total, then each channel's.
    const std::size_t stride = 1 + max_channels;
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * stride);
#if defined(__SSE2__)
    std::vector<WeightedLanes> kept(use_avx2 ? static_cast<std::size_t>(width) : 0);
#endif
    for (int v = 0; v < height; ++v) {
        const Span& rows = grid.rows[static_cast<std::size_t>(v)];
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = rows.first; y < rows.first + rows.count; ++y) {
            const std::uint8_t* row = pixels.row(y);
            // The next row's bytes are asked for cell by cell meanwhile, as
            // the box filter's sums do.
            const std::uint8_t* next = y + 1 < pixels.height() ? pixels.row(y + 1) : nullptr;
            for (int u = 0; u < width; ++u) {
                const Span& columns = grid.columns[static_cast<std::size_t>(u)];
                const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(columns.first) * channels;
                const std::uint8_t* p = row + offset;
                if (next != nullptr) prefetch_bytes(next + offset, columns.count * channels);
                const int* g = whole_guide.data() + cells.at(u, v, 0);
                std::uint64_t* cell = sums.data() + static_cast<std::size_t>(u) * stride;
                if (channels == 3 && use_avx2) {
#if defined(__SSE2__)
                    add_weighted_run_avx2(p, columns.count, g, weights, cell, kept[static_cast<std::size_t>(u)]);
#endif
                } else if (channels == 3) {
                    add_weighted_run<3>(p, columns.count, g, weights, cell);
                } else {
                    add_weighted_run<4>(p, columns.count, g, weights, cell);
                }
            }
        }
#if defined(__SSE2__)
        for (int u = 0; use_avx2 && u < width; ++u) {
            empty_weighted_lanes(kept[static_cast<std::size_t>(u)], sums.data() + static_cast<std::size_t>(u) * stride);
        }
#endif
        std::uint8_t* target = result_row(result.get(), v);
        for (int u = 0; u < width; ++u, target += channels) {
            const std::uint64_t* cell = sums.data() + static_cast<std::size_t>(u) * stride;
            for (int c = 0; c < channels; ++c) {
                // The weighted mean, halves rounded up; the guide where every
                // pixel equals it.
                target[c] = cell[0] > 0 ? static_cast<std::uint8_t>((2 * cell[1 + c] + cell[0]) / (2 * cell[0]))
                                        : static_cast<std::uint8_t>(whole_guide[cells.at(u, v, c)]);
            }
        }
    }
    return result;
}

}  // namespace core
