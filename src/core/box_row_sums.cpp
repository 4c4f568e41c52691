#include "core/box_row_sums.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

namespace {

void sum_run_portable(const std::uint8_t* pixels, int count, int channels, std::uint32_t* sums) {
    for (int c = 0; c < channels; ++c) sums[c] = 0;
    for (int i = 0; i < count; ++i, pixels += channels) {
        for (int c = 0; c < channels; ++c) sums[c] += pixels[c];
    }
}

#if defined(__SSE2__)

// SSE2 is part of every x86-64 processor. The bytes of a run are added in
// 16-bit lanes, 16 at a time; a lane always holds the same channel, so the
// lanes are sorted into channels once per run. A run's last, partial vector
// is the 16 bytes ending at the run's end with the bytes already added
// masked away, which keeps every load inside the run.

// Vectors added to a lane before it is emptied: two lanes of 122 bytes each
// still fit in 16 bits when a reduction adds them.
constexpr int vectors_per_flush = 120;

alignas(16) const std::uint8_t keep_from_table[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// `v` with its first `count` bytes (0..16) set to zero.
inline __m128i drop_first_bytes(__m128i v, int count) {
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep_from_table + 16 - count));
    return _mm_and_si128(v, keep);
}

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Grey: the byte sums of psadbw. `bytes` >= 16.
std::uint32_t sum_grey_sse2(const std::uint8_t* p, int bytes) {
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    int offset = 0;
    for (; offset + 16 <= bytes; offset += 16) total = _mm_add_epi64(total, _mm_sad_epu8(load(p + offset), zero));
    if (offset < bytes) {
        const int start = bytes - 16;
        total = _mm_add_epi64(total, _mm_sad_epu8(drop_first_bytes(load(p + start), offset - start), zero));
    }
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
}

// B, G, R, A: lane i of a vector holds channel i % 4. `bytes` >= 16.
void sum_quads_sse2(const std::uint8_t* p, int bytes, std::uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    __m128i channels = zero;  // four 32-bit sums
    int offset = 0;
    bool done = false;
    while (!done) {
        __m128i low = zero;
        __m128i high = zero;
        for (int n = 0; n < vectors_per_flush && offset + 16 <= bytes; ++n, offset += 16) {
            const __m128i v = load(p + offset);
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
        }
        done = offset + 16 > bytes;
        if (done && offset < bytes) {
            const int start = bytes - 16;
            const __m128i v = drop_first_bytes(load(p + start), offset - start);
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
        }
        const __m128i both = _mm_add_epi16(low, high);
        channels = _mm_add_epi32(channels, _mm_add_epi32(_mm_unpacklo_epi16(both, zero), _mm_unpackhi_epi16(both, zero)));
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), channels);
    for (int c = 0; c < 4; ++c) sums[c] = lanes[c];
}

// B, G, R: a vector starting at byte offset o of the run holds channel
// (o + i) % 3 in lane i, so vectors are added by o % 3 ("phase"); 48 bytes
// are one vector of each phase.
void sum_triples_sse2(const std::uint8_t* p, int bytes, std::uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    std::uint32_t total[3] = {0, 0, 0};
    int offset = 0;
    bool done = false;
    while (!done) {
        __m128i low[3] = {zero, zero, zero};
        __m128i high[3] = {zero, zero, zero};
        const auto add = [&](__m128i v, int phase) {
            low[phase] = _mm_add_epi16(low[phase], _mm_unpacklo_epi8(v, zero));
            high[phase] = _mm_add_epi16(high[phase], _mm_unpackhi_epi8(v, zero));
        };
        for (int n = 0; n < vectors_per_flush && offset + 48 <= bytes; ++n, offset += 48) {
            add(load(p + offset), 0);
            add(load(p + offset + 16), 1);
            add(load(p + offset + 32), 2);
        }
        done = offset + 48 > bytes;
        if (done) {
            for (; offset + 16 <= bytes; offset += 16) add(load(p + offset), offset % 3);
            if (offset < bytes) {
                const int start = bytes - 16;
                add(drop_first_bytes(load(p + start), offset - start), start % 3);
            }
        }
        // Word i of the low half of phase f holds channel (f + i) % 3, of the
        // high half (f + 8 + i) % 3 = (f + 2 + i) % 3: gather equal patterns.
        alignas(16) std::uint16_t words[3][8];
        _mm_store_si128(reinterpret_cast<__m128i*>(words[0]), _mm_add_epi16(low[0], high[1]));
        _mm_store_si128(reinterpret_cast<__m128i*>(words[1]), _mm_add_epi16(low[1], high[2]));
        _mm_store_si128(reinterpret_cast<__m128i*>(words[2]), _mm_add_epi16(low[2], high[0]));
        for (int f = 0; f < 3; ++f) {
            for (int i = 0; i < 8; ++i) total[(f + i) % 3] += words[f][i];
        }
    }
    for (int c = 0; c < 3; ++c) sums[c] = total[c];
}

void sum_run_sse2(const std::uint8_t* pixels, int count, int channels, std::uint32_t* sums) {
    const int bytes = count * channels;
    if (bytes < 16) {
        sum_run_portable(pixels, count, channels, sums);
        return;
    }
    switch (channels) {
        case 1: sums[0] = sum_grey_sse2(pixels, bytes); break;
        case 3: sum_triples_sse2(pixels, bytes, sums); break;
        case 4: sum_quads_sse2(pixels, bytes, sums); break;
        default: sum_run_portable(pixels, count, channels, sums); break;
    }
}

#endif

}  // namespace

void sum_box_runs(const std::uint8_t* row, const BoxRun* runs, int run_count, int channels,
                  std::uint32_t* sums, BoxKernel kernel) {
#if defined(__SSE2__)
    if (kernel == BoxKernel::fastest) {
        for (int u = 0; u < run_count; ++u) {
            sum_run_sse2(row + runs[u].first * channels, runs[u].count, channels, sums + u * channels);
        }
        return;
    }
#else
    (void)kernel;
#endif
    for (int u = 0; u < run_count; ++u) {
        sum_run_portable(row + runs[u].first * channels, runs[u].count, channels, sums + u * channels);
    }
}

}  // namespace core
