// The rows `Target/<row>`: each measures ours against its reference in the
// same run, interleaved, and reports `ratio` (median of ours over median of
// the reference) and `goal`. See which hold at a glance with
//   tessora_bench --benchmark_filter='^Target/' --benchmark_format=json

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "bench_memory.h"
#include "bench_pictures.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "bench_support.h"
#include "load_references.h"
#include "core/reduction/box_reduce.h"
#include "core/free_image_bitmap.h"
#include "core/picture/load_picture.h"
#include "core/reduction/output_rescale.h"
#include "core/pixelation.h"
#include "editor/image_document.h"

namespace {

using bench::Clock;
using bench::median;
using bench::milliseconds_since;
using bench::process_cpu_milliseconds;
using bench::thread_cpu_milliseconds;
using core::FreeImageBitmap;

constexpr double rebuild_goal = 1.5;
constexpr double load_goal = 1.1;
constexpr double load_memory_goal = 1.2;
// Measurements per row (each a pair of ours and the reference); the medians
// are reported.
constexpr int rebuild_repetitions = 15;
constexpr int load_repetitions = 7;
constexpr int memory_repetitions = 3;

// The least a reduction has to do: one read of every byte of the selection,
// on one thread, as fast as this processor reads: AVX2 byte sums into two
// accumulators, 128 bytes a step, asking for the same bytes of the next row
// meanwhile (measured faster here than one, four or eight accumulators,
// aligned loads, asking two or four rows ahead or not at all: without it a
// quarter selection took 1.6 times as long, a whole picture 1.1 times), SSE2
// where the processor has no AVX2. The bytes are summed so that no read can
// be dropped.
#if defined(__SSE2__)
__attribute__((target("avx2"))) std::uint64_t sum_row_bytes_avx2(const BYTE* p, int bytes, const BYTE* next) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i first = zero;
    __m256i second = zero;
    int i = 0;
    const auto* v = reinterpret_cast<const __m256i*>(p);
    for (; i + 128 <= bytes; i += 128, v += 4) {
        __builtin_prefetch(next + i);
        __builtin_prefetch(next + i + 64);
        first = _mm256_add_epi64(first, _mm256_sad_epu8(_mm256_loadu_si256(v), zero));
        second = _mm256_add_epi64(second, _mm256_sad_epu8(_mm256_loadu_si256(v + 1), zero));
        first = _mm256_add_epi64(first, _mm256_sad_epu8(_mm256_loadu_si256(v + 2), zero));
        second = _mm256_add_epi64(second, _mm256_sad_epu8(_mm256_loadu_si256(v + 3), zero));
    }
    for (; i + 32 <= bytes; i += 32) {
        first =
            _mm256_add_epi64(first, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), zero));
    }
    const __m256i both = _mm256_add_epi64(first, second);
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
    std::uint64_t total = static_cast<std::uint64_t>(_mm_cvtsi128_si64(half)) +
                          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(half, 8)));
    for (; i < bytes; ++i) total += p[i];
    return total;
}

std::uint64_t sum_row_bytes_sse2(const BYTE* p, int bytes) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), zero));
    }
    std::uint64_t total = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_srli_si128(sums, 8)));
    for (; i < bytes; ++i) total += p[i];
    return total;
}
#endif

// `next`: the row read after this one.
std::uint64_t sum_row_bytes(const BYTE* p, int bytes, const BYTE* next) {
#if defined(__SSE2__)
    static const bool avx2 = core::box_kernel_available(core::BoxKernel::avx2);
    return avx2 ? sum_row_bytes_avx2(p, bytes, next) : sum_row_bytes_sse2(p, bytes);
#else
    (void)next;
    std::uint64_t total = 0;
    for (int i = 0; i < bytes; ++i) total += p[i];
    return total;
#endif
}

std::uint64_t sum_selection_bytes(FIBITMAP* bitmap, const base::Rect& s) {
    const int bytes_per_pixel = static_cast<int>(FreeImage_GetBPP(bitmap)) / 8;
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    const int row_bytes = (s.right - s.left) * bytes_per_pixel;
    const int end = height - s.top;
    std::uint64_t total = 0;
    for (int y = height - s.bottom; y < end; ++y) {
        const BYTE* row = FreeImage_GetScanLine(bitmap, y) + s.left * bytes_per_pixel;
        const BYTE* next = y + 1 < end ? FreeImage_GetScanLine(bitmap, y + 1) + s.left * bytes_per_pixel : row;
        total += sum_row_bytes(row, row_bytes, next);
    }
    return total;
}

struct Times {
    std::vector<double> ours;  // processor time for the rebuild rows
    std::vector<double> reference;
    std::vector<double> shipped;    // the rebuild as the program runs it
    std::vector<double> freeimage;  // the rebuild before: FreeImage_RescaleRect
    std::vector<double> ours_cpu;   // processor time of all threads, where measured
    std::vector<double> reference_cpu;
};

void report(benchmark::State& state, const std::string& row, const Times& times, double goal,
            const char* reference_name) {
    const double ours = median(times.ours);
    const double reference = median(times.reference);
    const double ratio = reference > 0.0 ? ours / reference : 0.0;
    state.counters["ours_ms"] = ours;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    if (!times.ours_cpu.empty()) {
        state.counters["ours_cpu_ms"] = median(times.ours_cpu);
        state.counters["reference_cpu_ms"] = median(times.reference_cpu);
    }
    char line[300];
    std::snprintf(line, sizeof line, "%-33s ours %8.2f ms  %s %8.2f ms  ratio %.3f  goal <= %.2f: %s", row.c_str(),
                  ours, reference_name, reference, ratio, goal, ratio <= goal ? "met" : "MISSED");
    std::string lines = line;
    if (!times.shipped.empty()) {
        const double shipped = median(times.shipped);
        const double freeimage = median(times.freeimage);
        state.counters["shipped_wall_ms"] = shipped;
        state.counters["freeimage_wall_ms"] = freeimage;
        std::snprintf(line, sizeof line,
                      "  %-32s wall time: as shipped %8.2f ms; before, with FreeImage_RescaleRect, %8.2f ms", "",
                      shipped, freeimage);
        lines += std::string("\n") + line;
    }
    bench::set_summary_lines(row, lines);
}

// The rebuild after a change: output 0 (the enlargements are made only for
// the files, straight into them, and the window draws them from output 0).
template <typename Scale>
void rebuild(Scale scale, FIBITMAP* source, const base::Rect& selection, int target_size, FreeImageBitmap& output) {
    output = scale(source, selection, target_size);
    benchmark::DoNotOptimize(output.get());
}

void rebuild_row(benchmark::State& state, const std::string& row, int megapixels, bool quarter, int target_size) {
    FIBITMAP* source = bench::picture_bitmap(megapixels, bench::PictureKind::jpeg);
    const base::Rect selection = bench::whole_or_quarter(source, quarter);
    const auto one_thread = [](FIBITMAP* bitmap, const base::Rect& s, int size) {
        return core::box_reduce(bitmap, s, size, size, core::BoxKernel::fastest, 1);
    };
    const auto shipped = [](FIBITMAP* bitmap, const base::Rect& s, int size) {
        return core::scale_selection(bitmap, s, size, size);
    };
    const auto freeimage = [](FIBITMAP* bitmap, const base::Rect& s, int size) {
        return FreeImageBitmap(
            FreeImage_RescaleRect(bitmap, size, size, s.left, s.top, s.right, s.bottom, FILTER_BOX, 0));
    };
    FreeImageBitmap output;
    Times times;
    for (auto _ : state) {
        for (int repetition = 0; repetition < rebuild_repetitions; ++repetition) {
            double cpu_start = thread_cpu_milliseconds();
            benchmark::DoNotOptimize(sum_selection_bytes(source, selection));
            times.reference.push_back(thread_cpu_milliseconds() - cpu_start);
            cpu_start = thread_cpu_milliseconds();
            rebuild(one_thread, source, selection, target_size, output);
            times.ours.push_back(thread_cpu_milliseconds() - cpu_start);
            // Wall time for these: the shipped rebuild may use two threads.
            Clock::time_point start = Clock::now();
            rebuild(shipped, source, selection, target_size, output);
            times.shipped.push_back(milliseconds_since(start));
            start = Clock::now();
            rebuild(freeimage, source, selection, target_size, output);
            times.freeimage.push_back(milliseconds_since(start));
        }
    }
    report(state, row, times, rebuild_goal, "read");
}

void BM_Target_rebuild_48mp_whole(benchmark::State& state) {
    rebuild_row(state, "Target/rebuild_48mp_whole", 48, false, 32);
}
void BM_Target_rebuild_24mp_whole_t64(benchmark::State& state) {
    rebuild_row(state, "Target/rebuild_24mp_whole_t64", 24, false, 64);
}
void BM_Rebuild_24mp_whole(benchmark::State& state) { rebuild_row(state, "Rebuild/24mp_whole", 24, false, 32); }
void BM_Target_rebuild_24mp_quarter_t32(benchmark::State& state) {
    rebuild_row(state, "Target/rebuild_24mp_quarter_t32", 24, true, 32);
}
void BM_Target_rebuild_24mp_quarter_t64(benchmark::State& state) {
    rebuild_row(state, "Target/rebuild_24mp_quarter_t64", 24, true, 64);
}

// The editor's load (read, the one decode, output 0, the preview) against one
// libjpeg-turbo decode of the same file, with the other core kept busy.
void BM_Target_load_24mp_jpeg(benchmark::State& state) {
    const std::string path = bench::bench_picture(24, bench::PictureKind::jpeg);
    Times times;
    const bench::BusyCore busy;
    for (auto _ : state) {
        for (int repetition = 0; repetition < load_repetitions; ++repetition) {
            double cpu_start = thread_cpu_milliseconds();
            Clock::time_point start = Clock::now();
            if (!bench::decode_with_libjpeg(path)) state.SkipWithError("libjpeg could not decode the picture");
            times.reference.push_back(milliseconds_since(start));
            times.reference_cpu.push_back(thread_cpu_milliseconds() - cpu_start);
            cpu_start = thread_cpu_milliseconds();
            start = Clock::now();
            {
                editor::ImageDocument document;
                if (!document.load(path)) state.SkipWithError("load failed");
            }
            times.ours.push_back(milliseconds_since(start));
            times.ours_cpu.push_back(thread_cpu_milliseconds() - cpu_start);
        }
    }
    report(state, "Target/load_24mp_jpeg", times, load_goal, "one libjpeg decode");
}

// Peak resident memory added by the load over the FreeImage bitmap's size.
void BM_Target_load_24mp_jpeg_memory(benchmark::State& state) {
    const std::string path = bench::bench_picture(24, bench::PictureKind::jpeg);
    const double bitmap_mb = bench::bitmap_megabytes(24);
    std::vector<double> ratios;
    for (auto _ : state) {
        for (int repetition = 0; repetition < memory_repetitions; ++repetition) {
            const bench::PeakMemory peak = bench::measure_load_in_child(path);
            if (peak.loaded != 1 || peak.peak_kb < 0 || peak.baseline_kb < 0) {
                state.SkipWithError("the child could not load or measure");
                return;
            }
            ratios.push_back((peak.peak_kb - peak.baseline_kb) / 1024.0 / bitmap_mb);
        }
    }
    const double ratio = median(ratios);
    state.counters["bitmap_MB"] = bitmap_mb;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = load_memory_goal;
    char line[300];
    std::snprintf(line, sizeof line, "Target/%-26s peak rise %.3f x the %.1f MB bitmap  goal <= %.2f: %s",
                  "load_24mp_jpeg_memory", ratio, bitmap_mb, load_memory_goal,
                  ratio <= load_memory_goal ? "met" : "MISSED");
    bench::set_summary_lines("load_24mp_jpeg_memory", line);
}

// Memory first, while this process holds no big bitmaps of its own. No
// options that would lengthen the names: each row repeats itself inside.
BENCHMARK(BM_Target_load_24mp_jpeg_memory)->Name("Target/load_24mp_jpeg_memory")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_load_24mp_jpeg)->Name("Target/load_24mp_jpeg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_rebuild_24mp_quarter_t32)->Name("Target/rebuild_24mp_quarter_t32")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_rebuild_24mp_quarter_t64)->Name("Target/rebuild_24mp_quarter_t64")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_rebuild_24mp_whole_t64)->Name("Target/rebuild_24mp_whole_t64")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_rebuild_48mp_whole)->Name("Target/rebuild_48mp_whole")->Unit(benchmark::kMillisecond);
// Not a row of its own: the whole 24 MP picture, for the figures before and after.
BENCHMARK(BM_Rebuild_24mp_whole)->Name("Rebuild/24mp_whole")->Unit(benchmark::kMillisecond);

}  // namespace
