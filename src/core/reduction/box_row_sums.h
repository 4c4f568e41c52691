#pragma once

#include <cstddef>
#include <cstdint>

#include "core/reduction/box_runs.h"

namespace core {

// Which code sums the runs: the portable loop (any processor; the reference
// the tests hold the others to), SSE2 (every x86-64), AVX2, or the fastest
// this processor runs.
enum class BoxKernel { portable, sse2, avx2, fastest };

// Whether this build and processor can run `kernel`.
bool box_kernel_available(BoxKernel kernel);

// For each of `run_count` runs along one row of `channels`-byte pixels
// (1, 3 or 4), the sum of each channel: sums[run * channels + channel].
// `prefetch_row`, when given, is the row summed next, whose bytes under the
// runs are asked for meanwhile.
void sum_box_runs(const std::uint8_t* row, const BoxRun* runs, int run_count, int channels, std::uint32_t* sums,
                  BoxKernel kernel, const std::uint8_t* prefetch_row = nullptr);

// The sums down `rows` rows `pitch` bytes apart from `first_row`, of each of
// their first `values` bytes: sums[j] = first_row[j] + first_row[pitch + j] + ...
void sum_box_columns(const std::uint8_t* first_row, std::ptrdiff_t pitch, int rows, int values, std::uint32_t* sums,
                     BoxKernel kernel);

}  // namespace core
