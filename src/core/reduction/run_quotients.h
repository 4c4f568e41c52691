#pragma once

#include <cstdint>
#include <vector>

#include "core/reduction/box_row_sums.h"
#include "core/reduction/box_runs.h"

namespace core {

// The rounded quotients of box_run_quotient() for rows of sums that share
// their runs, many at a time: a reduction divides thousands of rows of sums
// by the same runs.
class RunQuotients {
public:
    // Value j of a row is the sum of one channel of runs[j / channels].
    RunQuotients(const std::vector<BoxRun>& runs, int channels);
    // Each of `values` values is a sum of `run`.
    RunQuotients(const BoxRun& run, int values);

    // out[j] = the rounded quotient of sums[j] for the `values` values given
    // at construction; the indices of the ties, whose out[j] is left for the
    // caller (box_run_tie_value), are put in `ties` in order.
    void divide(const std::uint32_t* sums, std::uint8_t* out, std::vector<int>& ties, BoxKernel kernel) const;

private:
    std::vector<BoxRun> runs_;        // the run of each value
    std::vector<float> counts_;       // its pixel count
    std::vector<float> reciprocals_;  // 1 / (2 count), rounded to float
    bool vectors_exact_ = true;       // every run short enough for float quotients
};

}  // namespace core
