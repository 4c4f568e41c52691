#pragma once

// Byte masks shared by the SSE2 sums of the reductions.

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>

namespace core {

// 16 zero bytes then 16 bytes of 0xFF: a window into it keeps the bytes from
// a given place on.
alignas(16) inline constexpr std::uint8_t keep_from_table[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// `v` with its first `count` bytes (0..16) set to zero.
inline __m128i drop_first_bytes(__m128i v, int count) {
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep_from_table + 16 - count));
    return _mm_and_si128(v, keep);
}

}  // namespace core

#endif
