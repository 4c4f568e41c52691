#include "core/reduction/box_row_sums.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/reduction/sse2_bytes.h"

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

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Grey: the byte sums of psadbw. `bytes` >= 16.
__attribute__((always_inline)) inline std::uint32_t sum_grey_sse2(const std::uint8_t* p, int bytes) {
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
__attribute__((always_inline)) inline void sum_quads_sse2(const std::uint8_t* p, int bytes, std::uint32_t* sums) {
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
        channels =
            _mm_add_epi32(channels, _mm_add_epi32(_mm_unpacklo_epi16(both, zero), _mm_unpackhi_epi16(both, zero)));
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), channels);
    for (int c = 0; c < 4; ++c) sums[c] = lanes[c];
}

// B, G, R: a vector starting at byte offset o of the run holds channel
// (o + i) % 3 in lane i, so vectors are added by o % 3 ("phase"); 48 bytes
// are one vector of each phase.
struct TripleLanes {
    __m128i low0, high0, low1, high1, low2, high2;
};

inline void add_vector(__m128i v, __m128i& low, __m128i& high) {
    const __m128i zero = _mm_setzero_si128();
    low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
    high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
}

// Vectors of each phase added to the lanes of 3-byte pixels before they are
// emptied: the sums of two lanes then stay under 2^15 for pmaddwd.
constexpr int blocks_per_flush = 60;

// Word i of the low half of phase f holds channel (f + i) % 3, of the high
// half (f + 8 + i) % 3 = (f + 2 + i) % 3: lanes of equal pattern are added,
// then multiplied by 0/1 masks of each channel and summed into 32 bits.
inline __m128i channel_sums(const TripleLanes& lanes) {
    const __m128i pattern0 = _mm_add_epi16(lanes.low0, lanes.high1);  // word i: channel i % 3
    const __m128i pattern1 = _mm_add_epi16(lanes.low1, lanes.high2);  // (i + 1) % 3
    const __m128i pattern2 = _mm_add_epi16(lanes.low2, lanes.high0);  // (i + 2) % 3
    const __m128i every_third0 = _mm_setr_epi16(1, 0, 0, 1, 0, 0, 1, 0);
    const __m128i every_third1 = _mm_setr_epi16(0, 1, 0, 0, 1, 0, 0, 1);
    const __m128i every_third2 = _mm_setr_epi16(0, 0, 1, 0, 0, 1, 0, 0);
    const __m128i blue =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pattern0, every_third0), _mm_madd_epi16(pattern1, every_third2)),
                      _mm_madd_epi16(pattern2, every_third1));
    const __m128i green =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pattern0, every_third1), _mm_madd_epi16(pattern1, every_third0)),
                      _mm_madd_epi16(pattern2, every_third2));
    const __m128i red =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(pattern0, every_third2), _mm_madd_epi16(pattern1, every_third1)),
                      _mm_madd_epi16(pattern2, every_third0));
    // The four lanes of each into one: [blue, green, red, 0].
    const __m128i zero = _mm_setzero_si128();
    const __m128i blue_green = _mm_add_epi32(_mm_unpacklo_epi32(blue, green), _mm_unpackhi_epi32(blue, green));
    const __m128i red_only = _mm_add_epi32(_mm_unpacklo_epi32(red, zero), _mm_unpackhi_epi32(red, zero));
    return _mm_add_epi32(_mm_unpacklo_epi64(blue_green, red_only), _mm_unpackhi_epi64(blue_green, red_only));
}

__attribute__((always_inline)) inline void sum_triples_sse2(const std::uint8_t* p, int bytes, std::uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    __m128i total = zero;
    TripleLanes lanes{zero, zero, zero, zero, zero, zero};
    int blocks = bytes / 48;
    while (blocks > 0) {
        int n = blocks < blocks_per_flush ? blocks : blocks_per_flush;
        blocks -= n;
        for (; n > 0; --n, p += 48) {
            add_vector(load(p), lanes.low0, lanes.high0);
            add_vector(load(p + 16), lanes.low1, lanes.high1);
            add_vector(load(p + 32), lanes.low2, lanes.high2);
        }
        if (blocks > 0) {
            total = _mm_add_epi32(total, channel_sums(lanes));
            lanes = TripleLanes{zero, zero, zero, zero, zero, zero};
        }
    }
    // Under 48 bytes left: whole vectors of phase 0 and 1, then the last
    // partial one, which ends on the run's end (3k - 16 is of phase 2).
    const int rest = bytes % 48;
    int offset = 0;
    if (rest >= 16) {
        add_vector(load(p), lanes.low0, lanes.high0);
        offset = 16;
    }
    if (rest >= 32) {
        add_vector(load(p + 16), lanes.low1, lanes.high1);
        offset = 32;
    }
    if (offset < rest) {
        const int start = rest - 16;  // the run is at least 16 bytes long
        add_vector(drop_first_bytes(load(p + start), offset - start), lanes.low2, lanes.high2);
    }
    alignas(16) std::uint32_t channels[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(channels), _mm_add_epi32(total, channel_sums(lanes)));
    for (int c = 0; c < 3; ++c) sums[c] = channels[c];
}

// The runs of one row, the loop over them in the same function as the sums
// so that nothing is called per run.
void sum_runs_sse2(const std::uint8_t* row, const BoxRun* runs, int run_count, int channels, std::uint32_t* sums) {
    for (int u = 0; u < run_count; ++u, sums += channels) {
        const std::uint8_t* pixels = row + runs[u].first * channels;
        const int bytes = runs[u].count * channels;
        if (bytes < 16) {
            sum_run_portable(pixels, runs[u].count, channels, sums);
        } else if (channels == 3) {
            sum_triples_sse2(pixels, bytes, sums);
        } else if (channels == 4) {
            sum_quads_sse2(pixels, bytes, sums);
        } else if (channels == 1) {
            sums[0] = sum_grey_sse2(pixels, bytes);
        } else {
            sum_run_portable(pixels, runs[u].count, channels, sums);
        }
    }
}

// The same with AVX2 where the processor has it: vpmovzxbw widens 16 bytes
// to 16 words in one step, and the halves of a 256-bit lane sum are the low
// and high halves of the SSE2 code above.

__attribute__((target("avx2"))) inline __m256i widen(__m128i v) { return _mm256_cvtepu8_epi16(v); }

__attribute__((target("avx2"))) inline TripleLanes halves(__m256i lanes0, __m256i lanes1, __m256i lanes2) {
    return TripleLanes{_mm256_castsi256_si128(lanes0), _mm256_extracti128_si256(lanes0, 1),
                       _mm256_castsi256_si128(lanes1), _mm256_extracti128_si256(lanes1, 1),
                       _mm256_castsi256_si128(lanes2), _mm256_extracti128_si256(lanes2, 1)};
}

__attribute__((target("avx2"), always_inline)) inline void sum_triples_avx2(const std::uint8_t* p, int bytes,
                                                                            std::uint32_t* sums) {
    __m128i total = _mm_setzero_si128();
    __m256i lanes0 = _mm256_setzero_si256();
    __m256i lanes1 = _mm256_setzero_si256();
    __m256i lanes2 = _mm256_setzero_si256();
    int blocks = bytes / 48;
    while (blocks > 0) {
        int n = blocks < blocks_per_flush ? blocks : blocks_per_flush;
        blocks -= n;
        for (; n > 0; --n, p += 48) {
            lanes0 = _mm256_add_epi16(lanes0, widen(load(p)));
            lanes1 = _mm256_add_epi16(lanes1, widen(load(p + 16)));
            lanes2 = _mm256_add_epi16(lanes2, widen(load(p + 32)));
        }
        if (blocks > 0) {
            total = _mm_add_epi32(total, channel_sums(halves(lanes0, lanes1, lanes2)));
            lanes0 = lanes1 = lanes2 = _mm256_setzero_si256();
        }
    }
    const int rest = bytes % 48;
    int offset = 0;
    if (rest >= 16) {
        lanes0 = _mm256_add_epi16(lanes0, widen(load(p)));
        offset = 16;
    }
    if (rest >= 32) {
        lanes1 = _mm256_add_epi16(lanes1, widen(load(p + 16)));
        offset = 32;
    }
    if (offset < rest) {
        const int start = rest - 16;
        lanes2 = _mm256_add_epi16(lanes2, widen(drop_first_bytes(load(p + start), offset - start)));
    }
    alignas(16) std::uint32_t channels[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(channels),
                    _mm_add_epi32(total, channel_sums(halves(lanes0, lanes1, lanes2))));
    for (int c = 0; c < 3; ++c) sums[c] = channels[c];
}

__attribute__((target("avx2"), always_inline)) inline void sum_quads_avx2(const std::uint8_t* p, int bytes,
                                                                          std::uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    __m128i channels = zero;
    int offset = 0;
    bool done = false;
    while (!done) {
        __m256i lanes = _mm256_setzero_si256();
        for (int n = 0; n < vectors_per_flush && offset + 16 <= bytes; ++n, offset += 16) {
            lanes = _mm256_add_epi16(lanes, widen(load(p + offset)));
        }
        done = offset + 16 > bytes;
        if (done && offset < bytes) {
            const int start = bytes - 16;
            lanes = _mm256_add_epi16(lanes, widen(drop_first_bytes(load(p + start), offset - start)));
        }
        const __m128i both = _mm_add_epi16(_mm256_castsi256_si128(lanes), _mm256_extracti128_si256(lanes, 1));
        channels =
            _mm_add_epi32(channels, _mm_add_epi32(_mm_unpacklo_epi16(both, zero), _mm_unpackhi_epi16(both, zero)));
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), channels);
    for (int c = 0; c < 4; ++c) sums[c] = lanes[c];
}

__attribute__((target("avx2"))) void sum_runs_avx2(const std::uint8_t* row, const BoxRun* runs, int run_count,
                                                   int channels, std::uint32_t* sums) {
    for (int u = 0; u < run_count; ++u, sums += channels) {
        const std::uint8_t* pixels = row + runs[u].first * channels;
        const int bytes = runs[u].count * channels;
        if (bytes < 16) {
            sum_run_portable(pixels, runs[u].count, channels, sums);
        } else if (channels == 3) {
            sum_triples_avx2(pixels, bytes, sums);
        } else if (channels == 4) {
            sum_quads_avx2(pixels, bytes, sums);
        } else if (channels == 1) {
            sums[0] = sum_grey_sse2(pixels, bytes);
        } else {
            sum_run_portable(pixels, runs[u].count, channels, sums);
        }
    }
}

bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#endif

}  // namespace

bool box_kernel_available(BoxKernel kernel) {
    switch (kernel) {
    case BoxKernel::portable:
    case BoxKernel::fastest: return true;
#if defined(__SSE2__)
    case BoxKernel::sse2: return true;
    case BoxKernel::avx2: return processor_has_avx2();
#else
    default: return false;
#endif
    }
    return false;
}

void sum_box_runs(const std::uint8_t* row, const BoxRun* runs, int run_count, int channels, std::uint32_t* sums,
                  BoxKernel kernel) {
#if defined(__SSE2__)
    if (kernel == BoxKernel::fastest) kernel = processor_has_avx2() ? BoxKernel::avx2 : BoxKernel::sse2;
    if (kernel == BoxKernel::avx2) {
        sum_runs_avx2(row, runs, run_count, channels, sums);
        return;
    }
    if (kernel == BoxKernel::sse2) {
        sum_runs_sse2(row, runs, run_count, channels, sums);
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
