#include "core/reduction/box_row_sums.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/reduction/processor_features.h"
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

// The same with AVX2 where the processor has it. Its callers pass the next
// row too: asking for its bytes run by run, between the sums, keeps the
// memory busy (the processor's own prefetching falls behind, most where a
// selection's rows are apart): 1.2 times faster on whole rows, 1.6 on a
// quarter of the width.

__attribute__((target("avx2"))) inline __m256i widen(__m128i v) { return _mm256_cvtepu8_epi16(v); }

__attribute__((target("avx2"))) inline __m256i load_avx2(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// 32 zero bytes then 32 bytes of 0xFF: a window into it keeps the bytes from
// a given place on.
alignas(32) constexpr std::uint8_t keep_from_table_avx2[64] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// `v` with its first `count` bytes (0..32) set to zero.
__attribute__((target("avx2"))) inline __m256i drop_first_bytes_avx2(__m256i v, int count) {
    return _mm256_and_si256(v, load_avx2(keep_from_table_avx2 + 32 - count));
}

// B, G, R with 32-byte vectors: vpshufb gathers each 16-byte half's blue
// bytes into bytes 0-7 and its green ones into 8-15, and vpsadbw adds each
// group into a 64-bit lane, so a lane always holds one channel whatever the
// phase; red is what the plain byte sums (vpsadbw of the vector itself) have
// beyond blue and green, and a run ends in a few additions. Which channel a
// byte is depends on its offset from the run's start modulo 3 ("phase"); a
// vector at offset o has phase o % 3 in its low half and (o + 16) % 3 in its
// high half.
struct BlueGreenShuffle {
    alignas(32) std::uint8_t bytes[32];
};

constexpr std::uint8_t shuffle_zero = 0x80;  // vpshufb writes 0 for this index

constexpr BlueGreenShuffle blue_green_shuffle(int phase) {
    BlueGreenShuffle s{};
    for (std::uint8_t& byte : s.bytes) byte = shuffle_zero;
    for (int half = 0; half < 2; ++half) {
        const int half_phase = (phase + 16 * half) % 3;
        int next[2] = {16 * half, 16 * half + 8};  // where the next blue and green byte go
        for (int k = 0; k < 16; ++k) {
            const int channel = (half_phase + k) % 3;
            if (channel < 2) s.bytes[next[channel]++] = static_cast<std::uint8_t>(k);
        }
    }
    return s;
}

constexpr BlueGreenShuffle blue_green_phases[3] = {blue_green_shuffle(0), blue_green_shuffle(1), blue_green_shuffle(2)};

// Bytes a step of the triple sums takes: a vector of each phase.
constexpr int triple_step_bytes = 96;

struct TripleSums {
    __m256i blue_green;  // 64-bit lanes: blue, green of the low half, then of the high half
    __m256i bytes;       // 64-bit lanes: every byte
};

__attribute__((target("avx2"), always_inline)) inline void add_triples(__m256i v, __m256i shuffle, TripleSums& sums) {
    const __m256i zero = _mm256_setzero_si256();
    sums.blue_green = _mm256_add_epi64(sums.blue_green, _mm256_sad_epu8(_mm256_shuffle_epi8(v, shuffle), zero));
    sums.bytes = _mm256_add_epi64(sums.bytes, _mm256_sad_epu8(v, zero));
}

// `bytes` >= 32.
__attribute__((target("avx2"), always_inline)) inline TripleSums triple_sums_avx2(const std::uint8_t* p, int bytes) {
    const __m256i phase0 = load_avx2(blue_green_phases[0].bytes);
    const __m256i phase1 = load_avx2(blue_green_phases[1].bytes);
    const __m256i phase2 = load_avx2(blue_green_phases[2].bytes);
    TripleSums total{_mm256_setzero_si256(), _mm256_setzero_si256()};
    int offset = 0;
    for (; offset + triple_step_bytes <= bytes; offset += triple_step_bytes) {
        add_triples(load_avx2(p + offset), phase0, total);
        add_triples(load_avx2(p + offset + 32), phase2, total);
        add_triples(load_avx2(p + offset + 64), phase1, total);
    }
    if (offset + 32 <= bytes) {
        add_triples(load_avx2(p + offset), phase0, total);
        offset += 32;
        if (offset + 32 <= bytes) {
            add_triples(load_avx2(p + offset), phase2, total);
            offset += 32;
        }
    }
    // The last partial vector ends on the run's end: 3k - 32 is of phase 1.
    if (offset < bytes) {
        const int start = bytes - 32;
        add_triples(drop_first_bytes_avx2(load_avx2(p + start), offset - start), phase1, total);
    }
    return total;
}

// The blue, green and red sums of `total` as three 32-bit lanes (and a
// fourth of no meaning): blue and green are two lanes each of their sums,
// red what all the bytes have beyond them.
__attribute__((target("avx2"), always_inline)) inline __m128i triple_lanes(const TripleSums& total) {
    const __m128i blue_green =
        _mm_add_epi64(_mm256_castsi256_si128(total.blue_green), _mm256_extracti128_si256(total.blue_green, 1));
    const __m128i all = _mm_add_epi64(_mm256_castsi256_si128(total.bytes), _mm256_extracti128_si256(total.bytes, 1));
    const __m128i every = _mm_add_epi64(all, _mm_unpackhi_epi64(all, all));
    const __m128i red = _mm_sub_epi64(_mm_sub_epi64(every, blue_green), _mm_unpackhi_epi64(blue_green, blue_green));
    // [blue, green, red, red] from the low halves of the 64-bit sums.
    return _mm_unpacklo_epi64(_mm_shuffle_epi32(blue_green, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_epi32(red, 0));
}

__attribute__((target("avx2"), always_inline)) inline void sum_triples_avx2(const std::uint8_t* p, int bytes,
                                                                            std::uint32_t* sums) {
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), triple_lanes(triple_sums_avx2(p, bytes)));
    for (int c = 0; c < 3; ++c) sums[c] = lanes[c];
}

// Grey: the byte sums of vpsadbw. `bytes` >= 32.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t sum_grey_avx2(const std::uint8_t* p, int bytes) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i total = zero;
    int offset = 0;
    for (; offset + 32 <= bytes; offset += 32) {
        total = _mm256_add_epi64(total, _mm256_sad_epu8(load_avx2(p + offset), zero));
    }
    if (offset < bytes) {
        const int start = bytes - 32;
        total =
            _mm256_add_epi64(total, _mm256_sad_epu8(drop_first_bytes_avx2(load_avx2(p + start), offset - start), zero));
    }
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half) + _mm_cvtsi128_si32(_mm_srli_si128(half, 8)));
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

// The runs of a row of 3-byte pixels, where most of the time goes to
// starting and ending each run when they are short: the next row's bytes
// are asked for with three prefetches for a run of up to three lines, and
// each run's sums are stored as one vector, the fourth lane of which the
// next run's sums overwrite.
__attribute__((target("avx2"))) void sum_triple_runs_avx2(const std::uint8_t* row, const BoxRun* runs, int run_count,
                                                          std::uint32_t* sums, const std::uint8_t* next_row) {
    constexpr int prefetched_bytes = 3 * cache_line_bytes;
    for (int u = 0; u < run_count; ++u, sums += 3) {
        const int offset = runs[u].first * 3;
        const int bytes = runs[u].count * 3;
        if (next_row != nullptr) {
            const std::uint8_t* next = next_row + offset;
            __builtin_prefetch(next);
            __builtin_prefetch(next + cache_line_bytes);
            __builtin_prefetch(next + 2 * cache_line_bytes);
            for (int i = prefetched_bytes; i < bytes; i += cache_line_bytes) __builtin_prefetch(next + i);
        }
        if (bytes < 32) {
            if (bytes < 16) {
                sum_run_portable(row + offset, runs[u].count, 3, sums);
            } else {
                sum_triples_sse2(row + offset, bytes, sums);
            }
        } else if (u + 1 < run_count) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), triple_lanes(triple_sums_avx2(row + offset, bytes)));
        } else {
            sum_triples_avx2(row + offset, bytes, sums);
        }
    }
}

__attribute__((target("avx2"))) void sum_runs_avx2(const std::uint8_t* row, const BoxRun* runs, int run_count,
                                                   int channels, std::uint32_t* sums, const std::uint8_t* next_row) {
    if (channels == 3) {
        sum_triple_runs_avx2(row, runs, run_count, sums, next_row);
        return;
    }
    // Grey and 4-byte pixels.
    for (int u = 0; u < run_count; ++u, sums += channels) {
        const std::uint8_t* pixels = row + runs[u].first * channels;
        const int bytes = runs[u].count * channels;
        if (next_row != nullptr) {
            const std::uint8_t* next = next_row + runs[u].first * channels;
            prefetch_bytes(next, bytes);
        }
        if (bytes < 16) {
            sum_run_portable(pixels, runs[u].count, channels, sums);
        } else if (channels == 4) {
            sum_quads_avx2(pixels, bytes, sums);
        } else if (channels == 1) {
            sums[0] = bytes >= 32 ? sum_grey_avx2(pixels, bytes) : sum_grey_sse2(pixels, bytes);
        } else {
            sum_run_portable(pixels, runs[u].count, channels, sums);
        }
    }
}

// Bytes down the rows added in 16-bit lanes, 16 columns at a time, emptied
// into the sums before a lane could pass 16 bits.
constexpr int rows_per_column_flush = 257;

// Returns the columns done.
int sum_columns_sse2(const std::uint8_t* first_row, std::ptrdiff_t pitch, int rows, int values, std::uint32_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    int j = 0;
    for (; j + 16 <= values; j += 16) {
        __m128i totals[4] = {zero, zero, zero, zero};  // columns j..j+3, ..., j+12..j+15
        for (int row = 0; row < rows;) {
            const int end = row + rows_per_column_flush < rows ? row + rows_per_column_flush : rows;
            __m128i low = zero;
            __m128i high = zero;
            for (; row < end; ++row) {
                const __m128i v = load(first_row + row * pitch + j);
                low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
                high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
            }
            totals[0] = _mm_add_epi32(totals[0], _mm_unpacklo_epi16(low, zero));
            totals[1] = _mm_add_epi32(totals[1], _mm_unpackhi_epi16(low, zero));
            totals[2] = _mm_add_epi32(totals[2], _mm_unpacklo_epi16(high, zero));
            totals[3] = _mm_add_epi32(totals[3], _mm_unpackhi_epi16(high, zero));
        }
        for (int q = 0; q < 4; ++q) _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + j + 4 * q), totals[q]);
    }
    return j;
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
                  BoxKernel kernel, const std::uint8_t* prefetch_row) {
#if defined(__SSE2__)
    if (kernel == BoxKernel::fastest) kernel = processor_has_avx2() ? BoxKernel::avx2 : BoxKernel::sse2;
    if (kernel == BoxKernel::avx2) {
        sum_runs_avx2(row, runs, run_count, channels, sums, prefetch_row);
        return;
    }
    if (kernel == BoxKernel::sse2) {
        sum_runs_sse2(row, runs, run_count, channels, sums);
        return;
    }
#else
    (void)kernel;
    (void)prefetch_row;
#endif
    for (int u = 0; u < run_count; ++u) {
        sum_run_portable(row + runs[u].first * channels, runs[u].count, channels, sums + u * channels);
    }
}

void sum_box_columns(const std::uint8_t* first_row, std::ptrdiff_t pitch, int rows, int values, std::uint32_t* sums,
                     BoxKernel kernel) {
    int done = 0;
#if defined(__SSE2__)
    if (kernel != BoxKernel::portable) done = sum_columns_sse2(first_row, pitch, rows, values, sums);
#else
    (void)kernel;
#endif
    for (int j = done; j < values; ++j) sums[j] = 0;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* bytes = first_row + row * pitch;
        for (int j = done; j < values; ++j) sums[j] += bytes[j];
    }
}

}  // namespace core
