// The load rows of very large pictures: the editor's load of a 200 MP JPEG
// and PNG against one decode of the same file by libjpeg-turbo and libpng,
// and the peak memory a load adds over the picture's own bitmap, format by
// format. Run them one at a time: each holds a few hundred MB to a GB.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_memory.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "bench_support.h"
#include "big_pictures.h"
#include "core/files/big_buffer.h"
#include "editor/image_document.h"
#include "load_references.h"

namespace {

using bench::BigPicture;
using bench::median;

constexpr double big_load_goal = 1.2;
constexpr double big_load_memory_goal = 1.2;
constexpr double any_format_memory_goal = 1.5;
// Pairs of ours and the reference per row; the medians are reported.
constexpr int big_load_repetitions = 3;

// The editor's load against `reference`, with another core kept busy. The
// first pair runs on fresh memory, the rest on memory kept from the last.
template <typename Reference>
void big_load_row(benchmark::State& state, const char* row, BigPicture picture, Reference reference,
                  const char* reference_name) {
    const std::string path = bench::big_picture(picture);
    std::vector<double> ours, theirs;
    // The reference's pixels keep their memory, as the program's buffers do.
    std::vector<unsigned char> pixels;
    const bench::BusyCore busy;
    for (auto _ : state) {
        for (int repetition = 0; repetition < big_load_repetitions; ++repetition) {
            bench::Clock::time_point start = bench::Clock::now();
            if (!reference(path, pixels)) state.SkipWithError("the reference could not decode the picture");
            theirs.push_back(bench::milliseconds_since(start));
            start = bench::Clock::now();
            {
                editor::ImageDocument document;
                if (!document.load(path)) state.SkipWithError("the load failed");
            }
            ours.push_back(bench::milliseconds_since(start));
        }
    }
    // What the loads kept for the next goes, before the next rows run.
    core::release_kept_big_buffers();
    const double ratio = median(ours) / median(theirs);
    state.counters["ours_ms"] = median(ours);
    state.counters["reference_ms"] = median(theirs);
    state.counters["ratio"] = ratio;
    state.counters["goal"] = big_load_goal;
    char line[300];
    std::snprintf(line, sizeof line, "%-33s ours %8.1f ms  %s %8.1f ms  ratio %.3f  goal <= %.2f: %s", row,
                  median(ours), reference_name, median(theirs), ratio, big_load_goal,
                  ratio <= big_load_goal ? "met" : "MISSED");
    bench::set_summary_lines(row, line);
}

void BM_Target_load_200mp_jpeg(benchmark::State& state) {
    big_load_row(state, "Target/load_200mp_jpeg", BigPicture::jpeg_200mp, bench::decode_with_libjpeg_into,
                 "one libjpeg decode");
}

void BM_Target_load_200mp_png(benchmark::State& state) {
    big_load_row(state, "Target/load_200mp_png", BigPicture::png_200mp, bench::decode_with_libpng_into,
                 "one libpng decode");
}

// The peak rise of each picture's load (in a child process of its own) over
// its bitmap; the row's ratio is the largest.
void memory_row(benchmark::State& state, const char* row, const std::vector<BigPicture>& pictures, double goal) {
    std::vector<std::string> paths;
    for (const BigPicture picture : pictures) paths.push_back(bench::big_picture(picture));
    double worst = 0.0;
    std::string lines;
    for (auto _ : state) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const bench::PeakMemory peak = bench::measure_load_in_child(paths[i]);
            if (peak.loaded != 1 || peak.peak_kb < 0 || peak.baseline_kb < 0) {
                state.SkipWithError("the child could not load or measure");
                return;
            }
            const double bitmap_mb = bench::big_picture_bitmap_megabytes(pictures[i]);
            const double ratio = (peak.peak_kb - peak.baseline_kb) / 1024.0 / bitmap_mb;
            const std::string name = bench::big_picture_name(pictures[i]);
            state.counters[name + "_ratio"] = ratio;
            state.counters[name + "_load_ms"] = peak.load_ms;
            worst = std::max(worst, ratio);
            char line[300];
            std::snprintf(line, sizeof line, "  %-31s %-9s peak rise %.3f x its %.0f MB bitmap, loaded in %.0f ms", "",
                          name.c_str(), ratio, bitmap_mb, peak.load_ms);
            lines += std::string("\n") + line;
        }
    }
    state.counters["ratio"] = worst;
    state.counters["goal"] = goal;
    char line[300];
    std::snprintf(line, sizeof line, "%-33s largest peak rise %.3f x the bitmap  goal <= %.2f: %s", row, worst, goal,
                  worst <= goal ? "met" : "MISSED");
    bench::set_summary_lines(row, line + lines);
}

void BM_Target_load_200mp_memory(benchmark::State& state) {
    memory_row(state, "Target/load_200mp_memory",
               {BigPicture::jpeg_200mp, BigPicture::png_200mp, BigPicture::grey_png_200mp}, big_load_memory_goal);
}

void BM_Target_load_248mp_memory(benchmark::State& state) {
    memory_row(state, "Target/load_248mp_targa_pcx_memory", {BigPicture::raw_targa_248mp, BigPicture::pcx_248mp},
               any_format_memory_goal);
}

// Memory first, while this process holds no big buffers of its own.
BENCHMARK(BM_Target_load_200mp_memory)->Name("Target/load_200mp_memory")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_load_248mp_memory)
    ->Name("Target/load_248mp_targa_pcx_memory")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_load_200mp_jpeg)->Name("Target/load_200mp_jpeg")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Target_load_200mp_png)->Name("Target/load_200mp_png")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
