// The box reduction's fast pieces against their plain loops, byte for byte:
// the run sums along a row, the column sums down rows, the quotients of a row
// of sums and the ties settled side by side, for every kernel this processor
// runs, over a table of shapes (row lengths on and off the vector sizes, rows
// at every offset from an aligned address, 1-, 3- and 4-byte pixels, targets
// 1 to 64, bright values that fill the lanes).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/reduction/box_row_sums.h"
#include "core/reduction/box_runs.h"
#include "core/reduction/box_tie_products.h"
#include "core/reduction/box_tie_settler.h"
#include "core/reduction/run_quotients.h"
#include "fixed_sequence.h"

namespace {

using core::BoxKernel;
using core::BoxRun;
using test_support::Sequence;

struct Kernel {
    BoxKernel kernel;
    const char* name;
};

// The fast kernels this processor runs (the portable loop is the reference).
std::vector<Kernel> fast_kernels() {
    std::vector<Kernel> kernels;
    for (const Kernel& k :
         {Kernel{BoxKernel::sse2, "SSE2"}, Kernel{BoxKernel::avx2, "AVX2"}, Kernel{BoxKernel::fastest, "fastest"}}) {
        if (core::box_kernel_available(k.kernel)) kernels.push_back(k);
    }
    return kernels;
}

enum class Fill { random, bright, white };

// `bytes` bytes starting `offset` bytes past a 64-byte boundary, with guard
// bytes around them that no sum may take in.
class OffsetBytes {
public:
    OffsetBytes(std::size_t bytes, int offset, Fill fill, std::uint32_t seed)
        : storage_(bytes + static_cast<std::size_t>(offset) + 256, 0xFF) {
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        const std::size_t to_boundary = (64 - address % 64) % 64;
        data_ = storage_.data() + to_boundary + static_cast<std::size_t>(offset) + 64;
        Sequence random(seed);
        for (std::size_t i = 0; i < bytes; ++i) {
            data_[i] = static_cast<std::uint8_t>(fill == Fill::white    ? 255
                                                 : fill == Fill::bright ? 240 + random.below(16)
                                                                        : random.below(256));
        }
    }
    const std::uint8_t* data() const { return data_; }

private:
    std::vector<std::uint8_t> storage_;
    std::uint8_t* data_;
};

const char* fill_name(Fill fill) {
    switch (fill) {
    case Fill::random: return "random";
    case Fill::bright: return "bright";
    case Fill::white: return "white";
    }
    return "?";
}

// Row lengths in pixels: under, on and over the 16- and 32-byte vectors and
// the 96-byte steps for each pixel size, primes, and long rows.
const int row_lengths[] = {1, 5, 10, 11, 15, 16, 17, 31, 32, 33, 63, 64, 65, 96, 97, 101, 255, 401, 1001, 4099};
const int channel_counts[] = {1, 3, 4};

TEST(BoxKernels, RunSumsMatchThePortableLoop) {
    const std::vector<Kernel> kernels = fast_kernels();
    for (const int channels : channel_counts) {
        for (const int length : row_lengths) {
            for (const Fill fill : {Fill::random, Fill::bright, Fill::white}) {
                for (int offset = 0; offset<32; offset += length> 100 ? 7 : 1) {
                    const std::size_t bytes = static_cast<std::size_t>(length) * channels;
                    const OffsetBytes row(bytes, offset, fill, static_cast<std::uint32_t>(length * 31 + offset));
                    const OffsetBytes next(bytes, offset, fill, 99);
                    for (int target = 1; target <= 64 && target <= length; ++target) {
                        const std::vector<BoxRun> runs = core::box_runs(length, target);
                        const std::size_t values = runs.size() * static_cast<std::size_t>(channels);
                        std::vector<std::uint32_t> expected(values);
                        core::sum_box_runs(row.data(), runs.data(), target, channels, expected.data(),
                                           BoxKernel::portable);
                        for (const Kernel& k : kernels) {
                            for (const bool prefetch : {false, true}) {
                                std::vector<std::uint32_t> sums(values, 0xDEADBEEF);
                                core::sum_box_runs(row.data(), runs.data(), target, channels, sums.data(), k.kernel,
                                                   prefetch ? next.data() : nullptr);
                                EXPECT_EQ(expected, sums)
                                    << k.name << ", " << channels << "-byte pixels, row of " << length
                                    << " pixels at offset " << offset << ", " << fill_name(fill) << ", target "
                                    << target << (prefetch ? ", asking for the next row" : "");
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(BoxKernels, ColumnSumsMatchThePortableLoop) {
    const std::vector<Kernel> kernels = fast_kernels();
    // Around the 16-bit lanes' flush after 257 rows and the 16-byte vectors.
    for (const int rows : {1, 2, 3, 256, 257, 258, 515, 600}) {
        for (const int values : {1, 15, 16, 17, 33, 192, 1001}) {
            for (const int offset : {0, 1, 7, 13}) {
                for (const Fill fill : {Fill::random, Fill::bright, Fill::white}) {
                    const std::ptrdiff_t pitch = values + 3;
                    const OffsetBytes bytes(static_cast<std::size_t>(pitch) * rows, offset, fill,
                                            static_cast<std::uint32_t>(rows * 7 + values));
                    std::vector<std::uint32_t> expected(static_cast<std::size_t>(values));
                    core::sum_box_columns(bytes.data(), pitch, rows, values, expected.data(), BoxKernel::portable);
                    for (const Kernel& k : kernels) {
                        std::vector<std::uint32_t> sums(static_cast<std::size_t>(values), 0xDEADBEEF);
                        core::sum_box_columns(bytes.data(), pitch, rows, values, sums.data(), k.kernel);
                        EXPECT_EQ(expected, sums) << k.name << ", " << rows << " rows of " << values
                                                  << " bytes at offset " << offset << ", " << fill_name(fill);
                    }
                }
            }
        }
    }
}

struct Quotients {
    std::vector<std::uint8_t> bytes;
    std::vector<int> ties;
};

Quotients divide(const core::RunQuotients& quotients, const std::vector<std::uint32_t>& sums, BoxKernel kernel) {
    Quotients q{std::vector<std::uint8_t>(sums.size(), 0xAB), {}};
    quotients.divide(sums.data(), q.bytes.data(), q.ties, kernel);
    // A tie's byte is the caller's to set.
    for (const int j : q.ties) q.bytes[static_cast<std::size_t>(j)] = 0xAB;
    return q;
}

std::string describe(const char* kernel, const std::string& layout, const Quotients& expected,
                     const Quotients& actual) {
    std::ostringstream text;
    text << kernel << ", " << layout;
    for (std::size_t j = 0; j < expected.bytes.size(); ++j) {
        if (expected.bytes[j] != actual.bytes[j]) {
            text << ": value " << j << " is " << int(actual.bytes[j]) << ", not " << int(expected.bytes[j]);
            break;
        }
    }
    if (expected.ties != actual.ties) text << "; the ties differ";
    return text.str();
}

// Every sum a run can have (for long runs, every sum within a few of a tie,
// where a quotient is closest to a whole number), in rows of runs of one
// length; lengths around the float quotients' limit and far over it.
TEST(BoxKernels, QuotientsOfEverySumMatchThePortableDivision) {
    const std::vector<Kernel> kernels = fast_kernels();
    for (const int count :
         {1, 2, 3, 4, 5, 6, 7, 10, 12, 47, 63, 64, 93, 94, 255, 256, 4095, 4096, 4097, 9999, 32767, 39999}) {
        BoxRun run = core::box_runs(count * 8, 8)[0];
        ASSERT_EQ(count, run.count);
        const std::uint32_t largest = 255u * static_cast<std::uint32_t>(count);
        std::vector<std::uint32_t> all;
        if (count <= 300) {
            for (std::uint32_t sum = 0; sum <= largest; ++sum) all.push_back(sum);
        } else {
            for (std::uint32_t mean = 0; mean < 255; ++mean) {
                const std::uint32_t tie =
                    mean * static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(count) / 2;
                for (std::uint32_t sum = tie - 3; sum <= tie + 3; ++sum) all.push_back(sum);
            }
        }
        // Rows of 8 + 5 values: whole vectors and a rest.
        constexpr std::size_t values = 13;
        const core::RunQuotients quotients(run, static_cast<int>(values));
        for (std::size_t first = 0; first < all.size(); first += values) {
            std::vector<std::uint32_t> sums(values, 0);
            for (std::size_t j = 0; j < values && first + j < all.size(); ++j) sums[j] = all[first + j];
            const Quotients expected = divide(quotients, sums, BoxKernel::portable);
            for (const Kernel& k : kernels) {
                const Quotients actual = divide(quotients, sums, k.kernel);
                if (actual.bytes != expected.bytes || actual.ties != expected.ties) {
                    ADD_FAILURE() << describe(
                        k.name, "runs of " + std::to_string(count) + ", sums from " + std::to_string(sums[0]), expected,
                        actual);
                    return;
                }
            }
        }
    }
}

// Rows of runs of mixed lengths (the runs of a real row), each value its run's.
TEST(BoxKernels, QuotientsOfRowsOfRunsMatchThePortableDivision) {
    const std::vector<Kernel> kernels = fast_kernels();
    Sequence random(11);
    for (const int channels : channel_counts) {
        for (const int length : {65, 401, 1001, 6000}) {
            for (int target = 1; target <= 64; ++target) {
                const std::vector<BoxRun> runs = core::box_runs(length, target);
                const core::RunQuotients quotients(runs, channels);
                std::vector<std::uint32_t> sums(runs.size() * static_cast<std::size_t>(channels));
                for (int repeat = 0; repeat < 4; ++repeat) {
                    for (std::size_t j = 0; j < sums.size(); ++j) {
                        const int count = runs[j / static_cast<std::size_t>(channels)].count;
                        // Half of them ties: a mean ending in .5 where the count is even.
                        const int mean = random.below(255);
                        sums[j] = static_cast<std::uint32_t>(count % 2 == 0 && random.below(2) == 0
                                                                 ? mean * count + count / 2
                                                                 : random.below(255 * count + 1));
                    }
                    const Quotients expected = divide(quotients, sums, BoxKernel::portable);
                    for (const Kernel& k : kernels) {
                        const Quotients actual = divide(quotients, sums, k.kernel);
                        EXPECT_TRUE(actual.bytes == expected.bytes && actual.ties == expected.ties)
                            << describe(k.name,
                                        std::to_string(channels) + "-byte pixels, row of " + std::to_string(length) +
                                            " pixels to " + std::to_string(target),
                                        expected, actual);
                    }
                }
            }
        }
    }
}

// Ties settled four side by side give what each settled alone gives: any
// number of ties, runs of different lengths in one group, ties left waiting
// until the end.
TEST(BoxKernels, TiesSettledSideBySideMatchOneAtATime) {
    Sequence random(3);
    const std::vector<BoxRun> runs = core::box_runs(1001, 23);  // runs of 43 and 44 pixels
    constexpr int channels = 3;
    std::vector<std::uint8_t> row(1001 * channels);
    for (std::uint8_t& byte : row) byte = static_cast<std::uint8_t>(random.below(256));
    core::BoxTieProducts products;
    const int values = static_cast<int>(runs.size()) * channels;
    for (int count = 0; count <= 11; ++count) {
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(values), 0);
        std::vector<std::uint8_t> settled(static_cast<std::size_t>(values), 0);
        core::BoxTieSettler settler;
        int added = 0;
        for (int j = random.below(values / 2); j < values && added < count; j += 1 + random.below(3), ++added) {
            const BoxRun& run = runs[static_cast<std::size_t>(j / channels)];
            const std::uint8_t* first = row.data() + run.first * channels + j % channels;
            expected[static_cast<std::size_t>(j)] =
                core::box_run_tie_value(run, [&](int i) { return first[i * channels]; });
            settler.add(core::BoxTie{run.count, products.of(run.weight), first, channels, settled.data() + j});
        }
        settler.settle();
        EXPECT_EQ(expected, settled) << added << " ties";
    }
}

}  // namespace
