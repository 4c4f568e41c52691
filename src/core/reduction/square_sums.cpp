#include "core/reduction/square_sums.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/reduction/sse2_bytes.h"
#include "core/reduction/processor_features.h"

namespace core {

namespace {

void add_square_sums_portable(const std::uint8_t* pixels, int bytes, int channels, std::uint64_t* squares) {
    for (int c = 0; c < channels; ++c) {
        std::uint64_t total = 0;
        for (int i = c; i < bytes; i += channels) total += static_cast<std::uint32_t>(pixels[i]) * pixels[i];
        squares[c] += total;
    }
}

// 48 bytes (16 pixels of 3 bytes, 12 of 4, 48 grey) at a time: each byte is
// squared in a 16-bit lane and added into a 32-bit lane that always holds
// the same channel, as 48 is a multiple of every pixel size.
constexpr int block_bytes = 48;
constexpr int vectors_per_block = block_bytes / 16;

// The stored lanes added into `squares` by channel, in 64 bits (after many
// runs a lane may hold nearly 2^32, so lanes are not added to each other
// first, as empty_lanes does after one run); then the lanes start again from
// zero. Byte 16 v + 4 half + i (+ 4 from i = 4) of a block went to lane i of
// half `half` of vector v: channel (v + half + i + (i >= 4)) % 3 for 3
// channels, i % channels for 1 and 4.
void empty_stored_lanes(std::uint32_t* stored, int channels, std::uint64_t* squares) {
    for (int v = 0; v < vectors_per_block; ++v) {
        for (int half = 0; half < 2; ++half) {
            std::uint32_t* lane = stored + 8 * (2 * v + half);
            for (int i = 0; i < 8; ++i) {
                const int channel = channels == 3 ? (v + half + i + (i >= 4 ? 1 : 0)) % 3 : i % channels;
                squares[channel] += lane[i];
                lane[i] = 0;
            }
        }
    }
}

#if defined(__SSE2__)

// Blocks added before the 32-bit lanes are emptied: each adds at most
// 255^2 to a lane.
constexpr int blocks_per_flush = 65536;

inline void add_squares(__m128i v, __m128i* lanes) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(v, zero);
    const __m128i high = _mm_unpackhi_epi8(v, zero);
    const __m128i low_squares = _mm_mullo_epi16(low, low);
    const __m128i high_squares = _mm_mullo_epi16(high, high);
    lanes[0] = _mm_add_epi32(lanes[0], _mm_unpacklo_epi16(low_squares, zero));
    lanes[1] = _mm_add_epi32(lanes[1], _mm_unpackhi_epi16(low_squares, zero));
    lanes[2] = _mm_add_epi32(lanes[2], _mm_unpacklo_epi16(high_squares, zero));
    lanes[3] = _mm_add_epi32(lanes[3], _mm_unpackhi_epi16(high_squares, zero));
}

// Lane l of lanes[v][q] holds byte 16 v + 4 q + l of the blocks, whose
// channel is (v + q + l) % channels for 3 channels and l % channels for 1
// and 4: the lanes of equal pattern are added first, then stored once.
void empty_lanes(__m128i (&lanes)[vectors_per_block][4], int channels, std::uint64_t* squares) {
    __m128i patterns[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    for (int v = 0; v < vectors_per_block; ++v) {
        for (int q = 0; q < 4; ++q) {
            const int pattern = channels == 3 ? (v + q) % 3 : 0;
            patterns[pattern] = _mm_add_epi32(patterns[pattern], lanes[v][q]);
            lanes[v][q] = _mm_setzero_si128();
        }
    }
    alignas(16) std::uint32_t values[4];
    if (channels != 3) {
        _mm_store_si128(reinterpret_cast<__m128i*>(values), patterns[0]);
        for (int l = 0; l < 4; ++l) squares[channels == 4 ? l : 0] += values[l];
        return;
    }
    for (int pattern = 0; pattern < 3; ++pattern) {
        _mm_store_si128(reinterpret_cast<__m128i*>(values), patterns[pattern]);
        for (int l = 0; l < 4; ++l) squares[(pattern + l) % 3] += values[l];
    }
}

// Adds the squares of whole 48-byte blocks (and the masked last one) and
// returns the bytes done.
int add_square_sums_sse2(const std::uint8_t* pixels, int bytes, int channels, std::uint64_t* squares) {
    int done = 0;
    const int blocks = bytes / block_bytes;
    if (blocks > 0) {
        __m128i lanes[vectors_per_block][4];
        for (auto& vector_lanes : lanes) {
            for (__m128i& lane : vector_lanes) lane = _mm_setzero_si128();
        }
        int since_flush = 0;
        for (int b = 0; b < blocks; ++b, done += block_bytes) {
            for (int v = 0; v < vectors_per_block; ++v) {
                add_squares(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + done + v * 16)), lanes[v]);
            }
            if (++since_flush == blocks_per_flush) {
                empty_lanes(lanes, channels, squares);
                since_flush = 0;
            }
        }
        // The last, partial block: the 48 bytes that end with the run, those
        // already added masked away. The run's length is a whole number of
        // pixels, so each lane keeps its channel.
        if (done < bytes) {
            const int start = bytes - block_bytes;
            for (int v = 0; v < vectors_per_block; ++v) {
                const int offset = start + v * 16;
                const int added = done - offset;  // bytes of this vector already added
                const __m128i vector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + offset));
                add_squares(added >= 16 ? _mm_setzero_si128()
                            : added > 0 ? drop_first_bytes(vector, added)
                                        : vector,
                            lanes[v]);
            }
            done = bytes;
        }
        empty_lanes(lanes, channels, squares);
    }
    return done;
}

// The same with AVX2: vpmovzxbw widens 16 bytes to 16 words in one step.
// Dword i of the low unpack of vector v holds byte 16 v + i (+ 4 from i = 4),
// of the high unpack byte 16 v + 4 + i (+ 4 from i = 4).
__attribute__((target("avx2"))) inline void add_squares_avx2(__m128i v, __m256i* lanes) {
    const __m256i words = _mm256_cvtepu8_epi16(v);
    const __m256i squared = _mm256_mullo_epi16(words, words);
    const __m256i zero = _mm256_setzero_si256();
    lanes[0] = _mm256_add_epi32(lanes[0], _mm256_unpacklo_epi16(squared, zero));
    lanes[1] = _mm256_add_epi32(lanes[1], _mm256_unpackhi_epi16(squared, zero));
}

// Adds the squares of whole blocks and of the masked last one into `stored`
// (the lanes between calls) and returns the blocks added; 0 for a run under
// one block, which is left to the plain loop.
// The same for the bytes at the same place of two rows (the same channel in
// each): their words interleaved, pmaddwd squares and adds each pair into
// the lane a single row's squares go to, one instruction for two squares.
__attribute__((target("avx2"))) inline void add_square_pairs_avx2(__m128i first, __m128i second, __m256i* lanes) {
    const __m256i a = _mm256_cvtepu8_epi16(first);
    const __m256i b = _mm256_cvtepu8_epi16(second);
    const __m256i low = _mm256_unpacklo_epi16(a, b);
    const __m256i high = _mm256_unpackhi_epi16(a, b);
    lanes[0] = _mm256_add_epi32(lanes[0], _mm256_madd_epi16(low, low));
    lanes[1] = _mm256_add_epi32(lanes[1], _mm256_madd_epi16(high, high));
}

// The 16 bytes at `offset` of a run of `bytes`, those before `done` masked
// away (the last block of a run ends on its end).
inline __m128i block_vector(const std::uint8_t* pixels, int offset, int done) {
    const int before = done - offset;
    const __m128i vector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + offset));
    return before >= 16 ? _mm_setzero_si128() : before > 0 ? drop_first_bytes(vector, before) : vector;
}

// Adds the squares of whole blocks and of the masked last one of `rows`
// rows (1 or 2) into `stored` (the lanes between calls) and returns the
// blocks added, counted once a row; 0 for a run under one block, which is
// left to the plain loop.
template <int rows>
__attribute__((target("avx2"))) int add_square_blocks_avx2(const std::uint8_t* const (&pixels)[rows], int bytes,
                                                           std::uint32_t* stored) {
    const int blocks = bytes / block_bytes;
    if (blocks == 0) return 0;
    auto* memory = reinterpret_cast<__m256i*>(stored);
    __m256i lanes[vectors_per_block][2];
    for (int v = 0; v < vectors_per_block; ++v) {
        lanes[v][0] = _mm256_load_si256(memory + 2 * v);
        lanes[v][1] = _mm256_load_si256(memory + 2 * v + 1);
    }
    const auto add = [&](const __m128i(&vectors)[rows], int v) {
        if constexpr (rows == 2) {
            add_square_pairs_avx2(vectors[0], vectors[1], lanes[v]);
        } else {
            add_squares_avx2(vectors[0], lanes[v]);
        }
    };
    int done = 0;
    for (int b = 0; b < blocks; ++b, done += block_bytes) {
        for (int v = 0; v < vectors_per_block; ++v) {
            __m128i vectors[rows];
            for (int r = 0; r < rows; ++r) {
                vectors[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels[r] + done + v * 16));
            }
            add(vectors, v);
        }
    }
    int added = blocks;
    if (done < bytes) {
        const int start = bytes - block_bytes;
        for (int v = 0; v < vectors_per_block; ++v) {
            __m128i vectors[rows];
            for (int r = 0; r < rows; ++r) vectors[r] = block_vector(pixels[r], start + v * 16, done);
            add(vectors, v);
        }
        ++added;
    }
    for (int v = 0; v < vectors_per_block; ++v) {
        _mm256_store_si256(memory + 2 * v, lanes[v][0]);
        _mm256_store_si256(memory + 2 * v + 1, lanes[v][1]);
    }
    return added * rows;
}

#endif

}  // namespace

SquareSumLanes::SquareSumLanes(int channels, BoxKernel kernel) : channels_(channels) {
#if defined(__SSE2__)
    if (kernel == BoxKernel::fastest) kernel = processor_has_avx2() ? BoxKernel::avx2 : BoxKernel::sse2;
    vector_ = kernel == BoxKernel::avx2;
    sse2_ = kernel == BoxKernel::sse2;
#else
    (void)kernel;
#endif
}

void SquareSumLanes::add(const std::uint8_t* pixels, int count) {
    const int bytes = count * channels_;
    int blocks = 0;
#if defined(__SSE2__)
    if (vector_) {
        if (blocks_since_empty_ + bytes / block_bytes + 1 > blocks_per_flush) empty_lanes_into(totals_);
        const std::uint8_t* const rows[1] = {pixels};
        blocks = add_square_blocks_avx2<1>(rows, bytes, lanes_);
        blocks_since_empty_ += blocks;
    }
#endif
    if (blocks > 0) return;
    // Runs under one block, and every run without AVX2 (SSE2 empties its
    // lanes after each run).
    int done = 0;
    if (sse2_) {
#if defined(__SSE2__)
        done = add_square_sums_sse2(pixels, bytes, channels_, totals_);
#endif
    }
    add_square_sums_portable(pixels + done, bytes - done, channels_, totals_);
}

void SquareSumLanes::add_two_rows(const std::uint8_t* first, const std::uint8_t* second, int count) {
#if defined(__SSE2__)
    const int bytes = count * channels_;
    if (vector_ && bytes >= block_bytes) {
        if (blocks_since_empty_ + 2 * (bytes / block_bytes + 1) > blocks_per_flush) empty_lanes_into(totals_);
        const std::uint8_t* const rows[2] = {first, second};
        blocks_since_empty_ += add_square_blocks_avx2<2>(rows, bytes, lanes_);
        return;
    }
#endif
    add(first, count);
    add(second, count);
}

void SquareSumLanes::empty_lanes_into(std::uint64_t* squares) {
    if (vector_ && blocks_since_empty_ > 0) empty_stored_lanes(lanes_, channels_, squares);
    blocks_since_empty_ = 0;
}

void SquareSumLanes::add_to(std::uint64_t* squares) {
    empty_lanes_into(totals_);
    for (int c = 0; c < channels_; ++c) {
        squares[c] += totals_[c];
        totals_[c] = 0;
    }
}

void add_square_sums(const std::uint8_t* pixels, int count, int channels, std::uint64_t* squares, BoxKernel kernel) {
    SquareSumLanes lanes(channels, kernel);
    lanes.add(pixels, count);
    lanes.add_to(squares);
}

}  // namespace core
