/*
 * Divides a row of channel sums by the pixel counts of their runs, rounding to the nearest byte
 * and listing the values that fall exactly halfway. The constructor prepares each value's run,
 * float count and reciprocal once, so that divide() can multiply instead of divide for row after
 * row. A vector kernel takes as many whole steps of 4 or 8 values as fit, and the integer loop
 * carries on from there, or does the entire row when the float result is not known to be exact.
 * Both append to the same tie list from left to right, so its indices ascend.
 */
#include "core/reduction/run_quotients.h"

#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/reduction/processor_features.h"

namespace core {

namespace {

// Float quotients are exact up to this many pixels a run: the numerator
// 2 sum + count stays under 2^24 and the product with the rounded
// reciprocal is within 2^-15 of the true quotient, while a quotient that is
// not whole lies at least 1 / (2 count) >= 2^-13 from the nearest whole one.
// So its truncation is the integer quotient, and a tie is exactly where the
// nearest whole number times the divisor gives the numerator back.
constexpr int float_exact_limit = 4096;

void divide_portable(const std::uint32_t* sums, const BoxRun* runs, int first, int values, std::uint8_t* out,
                     std::vector<int>& ties) {
    for (int j = first; j < values; ++j) {
        // An empty run has no mean: it gives 0, is never a tie, and must not reach the division.
        if (runs[j].count == 0) {
            out[j] = 0;
            continue;
        }
        bool tie = false;
        out[j] = static_cast<std::uint8_t>(box_run_quotient(sums[j], runs[j], tie));
        if (tie) ties.push_back(j);
    }
}

#if defined(__SSE2__)

inline void add_ties(int mask, int first, std::vector<int>& ties) {
    if (mask == 0) return;
    // Clearing the lowest set bit each turn visits the lanes in ascending order: mask 0b1010 with
    // first 8 adds 9, then 11.
    for (; mask != 0; mask &= mask - 1) ties.push_back(first + __builtin_ctz(static_cast<unsigned>(mask)));
}

// Four values a step; returns the values done.
int divide_sse2(const std::uint32_t* sums, const float* counts, const float* reciprocals, int values, std::uint8_t* out,
                std::vector<int>& ties) {
    const __m128 half = _mm_set1_ps(0.5f);
    int j = 0;
    for (; j + 4 <= values; j += 4) {
        const __m128 count = _mm_loadu_ps(counts + j);
        const __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + j));
        const __m128 numerator = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(sum, sum)), count);
        const __m128 quotient = _mm_mul_ps(numerator, _mm_loadu_ps(reciprocals + j));
        // Half is added because the rounded reciprocal can leave a whole quotient slightly low,
        // and truncation alone would then miss the tie. Sum 10 over 4 pixels: numerator 24,
        // quotient 3, and 3 * 8 gives 24 back, a tie (2.5). Sum 11 gives 26, and 3 * 8 is not 26.
        const __m128 nearest = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(quotient, half)));
        add_ties(_mm_movemask_ps(_mm_cmpeq_ps(_mm_mul_ps(nearest, _mm_add_ps(count, count)), numerator)), j, ties);
        const __m128i whole = _mm_cvttps_epi32(quotient);
        const __m128i words = _mm_packs_epi32(whole, whole);
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out + j, &bytes, sizeof bytes);
    }
    return j;
}

// The same, eight values a step.
__attribute__((target("avx2"))) int divide_avx2(const std::uint32_t* sums, const float* counts,
                                                const float* reciprocals, int values, std::uint8_t* out,
                                                std::vector<int>& ties) {
    const __m256 half = _mm256_set1_ps(0.5f);
    int j = 0;
    for (; j + 8 <= values; j += 8) {
        const __m256 count = _mm256_loadu_ps(counts + j);
        const __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + j));
        const __m256 numerator = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(sum, sum)), count);
        const __m256 quotient = _mm256_mul_ps(numerator, _mm256_loadu_ps(reciprocals + j));
        const __m256 nearest = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_add_ps(quotient, half)));
        add_ties(_mm256_movemask_ps(
                     _mm256_cmp_ps(_mm256_mul_ps(nearest, _mm256_add_ps(count, count)), numerator, _CMP_EQ_OQ)),
                 j, ties);
        const __m256i whole = _mm256_cvttps_epi32(quotient);
        const __m256i words = _mm256_packs_epi32(whole, whole);
        const __m256i bytes = _mm256_packus_epi16(words, words);  // quotients 0-3 and 4-7 lead each half
        const int low = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
        const int high = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
        std::memcpy(out + j, &low, sizeof low);
        std::memcpy(out + j + 4, &high, sizeof high);
    }
    return j;
}

#endif

}  // namespace

RunQuotients::RunQuotients(const std::vector<BoxRun>& runs, int channels) {
    runs_.reserve(runs.size() * static_cast<std::size_t>(channels));
    for (const BoxRun& run : runs) {
        // Two runs a, b with 3 channels become a a a b b b, matching the interleaved sums.
        for (int c = 0; c < channels; ++c) runs_.push_back(run);
    }
    for (const BoxRun& run : runs_) {
        counts_.push_back(static_cast<float>(run.count));
        reciprocals_.push_back(run.count > 0 ? 1.0f / static_cast<float>(2 * run.count) : 0.0f);
        // One empty or overlong run sends the whole row to the integer loop. The vector kernels do
        // not test for count 0: a zero sum there would satisfy 0 * 0 == 0 and be listed as a tie.
        if (run.count <= 0 || run.count > float_exact_limit) vectors_exact_ = false;
    }
}

RunQuotients::RunQuotients(const BoxRun& run, int values) : RunQuotients(std::vector<BoxRun>{run}, values) {}

void RunQuotients::divide(const std::uint32_t* sums, std::uint8_t* out, std::vector<int>& ties,
                          BoxKernel kernel) const {
    ties.clear();
    const int values = static_cast<int>(runs_.size());
    int done = 0;
#if defined(__SSE2__)
    if (vectors_exact_ && kernel != BoxKernel::portable) {
        // Only `fastest` asks the processor; a kernel named by the caller is used as given.
        if (kernel == BoxKernel::fastest) kernel = processor_has_avx2() ? BoxKernel::avx2 : BoxKernel::sse2;
        done = kernel == BoxKernel::avx2 ? divide_avx2(sums, counts_.data(), reciprocals_.data(), values, out, ties)
                                         : divide_sse2(sums, counts_.data(), reciprocals_.data(), values, out, ties);
    }
#else
    (void)kernel;
#endif
    // Finishes the tail: of 15 values AVX2 does 8 and this loop the last 7.
    divide_portable(sums, runs_.data(), done, values, out, ties);
}

}  // namespace core
