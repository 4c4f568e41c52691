#pragma once

#include <cstdint>

#include "core/box_runs.h"

namespace core {

// Which code sums the runs: the portable loop (any processor; the reference
// the tests hold the fast one to) or the fastest this processor runs.
enum class BoxKernel { portable, fastest };

// For each of `run_count` runs along one row of `channels`-byte pixels
// (1, 3 or 4), the sum of each channel: sums[run * channels + channel].
void sum_box_runs(const std::uint8_t* row, const BoxRun* runs, int run_count, int channels,
                  std::uint32_t* sums, BoxKernel kernel);

}  // namespace core
