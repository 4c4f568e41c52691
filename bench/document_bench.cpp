// The document's heavy operations against the plain way of doing the same:
// the output rebuild (FreeImage_Copy + FreeImage_Rescale five times), loading
// (the two decodes one after the other) and the peak memory of a load. Each
// pair runs interleaved in the same benchmark and is reported as a ratio.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_memory.h"
#include "bench_pictures.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "bench_support.h"
#include "editor/display_image.h"
#include "editor/image_document.h"
#include "gfx/image_file.h"

namespace {

using bench::Clock;
using bench::median;
using bench::milliseconds_since;
using bench::process_cpu_milliseconds;
using core::FreeImageBitmap;

constexpr int rebuild_target = 32;
constexpr int rebuild_zoom = 2;
constexpr double full_rebuild_goal = 0.2;
constexpr double quarter_rebuild_goal = 0.8;
constexpr double load_goal = 0.65;
constexpr double peak_memory_goal = 2.2;
constexpr int goal_megapixels = 24;

struct PairedTimes {
    std::vector<double> ours;
    std::vector<double> literal;
    // Processor time (user + system, all threads), where measured.
    std::vector<double> ours_cpu;
    std::vector<double> literal_cpu;
};

// Counters and a summary line; goal <= 0 means no goal for this case.
void report(benchmark::State& state, const std::string& name, const PairedTimes& times, double goal) {
    if (times.ours.empty() || times.literal.empty()) return;
    const double ours = median(times.ours);
    const double literal = median(times.literal);
    const double ratio = literal > 0.0 ? ours / literal : 0.0;
    // The best runs of each, less disturbed by other work on the machine.
    const double best_ours = *std::min_element(times.ours.begin(), times.ours.end());
    const double best_literal = *std::min_element(times.literal.begin(), times.literal.end());
    const double best_ratio = best_literal > 0.0 ? best_ours / best_literal : 0.0;
    state.counters["ours_ms"] = ours;
    state.counters["literal_ms"] = literal;
    state.counters["ratio"] = ratio;
    state.counters["best_ratio"] = best_ratio;
    if (!times.ours_cpu.empty()) {
        state.counters["ours_cpu_ms"] = median(times.ours_cpu);
        state.counters["literal_cpu_ms"] = median(times.literal_cpu);
    }
    char line[200];
    if (goal > 0.0) {
        state.counters["goal"] = goal;
        std::snprintf(line, sizeof line,
                      "%-34s ours %8.1f ms  literal %8.1f ms  ratio %.3f (best runs %.3f)  goal <= %.2f: %s",
                      name.c_str(), ours, literal, ratio, best_ratio, goal, ratio <= goal ? "met" : "MISSED");
    } else {
        std::snprintf(line, sizeof line, "%-34s ours %8.1f ms  literal %8.1f ms  ratio %.3f (best runs %.3f)",
                      name.c_str(), ours, literal, ratio, best_ratio);
    }
    bench::add_summary_line(line);
}

// The rebuild done the plain way: crop, scale, four enlargements of output 0
// and two new display images.
struct LiteralRebuild {
    FreeImageBitmap outputs[editor::ImageDocument::output_count];
    gfx::Image output_image;
    gfx::Image zoomed_image;

    void run(FIBITMAP* source, const base::Rect& selection, int target, int zoom) {
        FreeImageBitmap crop(FreeImage_Copy(source, selection.left, selection.top, selection.right, selection.bottom));
        outputs[0].reset(FreeImage_Rescale(crop.get(), target, target, FILTER_BOX));
        crop.reset();
        for (int i = 1; i < editor::ImageDocument::output_count; ++i) {
            outputs[i].reset(FreeImage_Rescale(outputs[0].get(), target << i, target << i, FILTER_BOX));
        }
        output_image = editor::display_image_from_bitmap(outputs[0].get(), gfx::Canvas());
        zoomed_image = editor::display_image_from_bitmap(outputs[zoom].get(), gfx::Canvas());
    }
};

// Args: megapixels, 0 for the whole picture or 1 for its middle quarter.
void BM_Rebuild(benchmark::State& state) {
    const int megapixels = static_cast<int>(state.range(0));
    const bool quarter = state.range(1) == 1;
    FIBITMAP* source = bench::picture_bitmap(megapixels, bench::PictureKind::jpeg);
    const base::Rect selection = bench::whole_or_quarter(source, quarter);

    editor::ImageDocument document;
    bench::open_copy(document, source);
    bench::AlternateSelections selections(selection);
    document.set_selection_and_size(selections.selections[1], rebuild_target, rebuild_target);
    LiteralRebuild literal;

    PairedTimes times;
    bool literal_first = true;
    for (auto _ : state) {
        Clock::time_point start;
        if (literal_first) {
            start = Clock::now();
            literal.run(source, selection, rebuild_target, rebuild_zoom);
            times.literal.push_back(milliseconds_since(start));
        }
        start = Clock::now();
        document.set_selection_and_size(selections.next(), -1, -1);
        const double ours = milliseconds_since(start);
        times.ours.push_back(ours);
        state.SetIterationTime(ours / 1000.0);
        if (!literal_first) {
            start = Clock::now();
            literal.run(source, selection, rebuild_target, rebuild_zoom);
            times.literal.push_back(milliseconds_since(start));
        }
        literal_first = !literal_first;
    }
    const std::string name = "rebuild " + std::to_string(megapixels) + " MP " + (quarter ? "quarter" : "whole") +
                             " at " + std::to_string(rebuild_target);
    const double goal = megapixels == goal_megapixels ? (quarter ? quarter_rebuild_goal : full_rebuild_goal) : 0.0;
    report(state, name, times, goal);
}

// The two decodes one after the other, as the plain load does them.
void literal_load(const std::string& path) {
    const base::PixelBuffer screen = gfx::decode_image_file(path);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    const FreeImageBitmap bitmap(FreeImage_Load(format, path.c_str(), 0));
    benchmark::DoNotOptimize(screen.row(0));
    benchmark::DoNotOptimize(bitmap.get());
}

// Args: megapixels, 0 for the JPEG or 1 for the RGBA PNG. Without a display:
// the CPU part of loading.
void BM_Load(benchmark::State& state) {
    const int megapixels = static_cast<int>(state.range(0));
    const bench::PictureKind kind = state.range(1) == 0 ? bench::PictureKind::jpeg : bench::PictureKind::rgba_png;
    const std::string path = bench::bench_picture(megapixels, kind);

    PairedTimes times;
    const auto run_literal = [&times, &path] {
        const double cpu_start = process_cpu_milliseconds();
        const Clock::time_point start = Clock::now();
        literal_load(path);
        times.literal.push_back(milliseconds_since(start));
        times.literal_cpu.push_back(process_cpu_milliseconds() - cpu_start);
    };
    bool literal_first = true;
    for (auto _ : state) {
        if (literal_first) run_literal();
        {
            editor::ImageDocument document;
            const double cpu_start = process_cpu_milliseconds();
            const Clock::time_point start = Clock::now();
            const bool loaded = document.load(path);
            const double ours = milliseconds_since(start);
            times.ours_cpu.push_back(process_cpu_milliseconds() - cpu_start);
            if (!loaded) state.SkipWithError("load failed");
            times.ours.push_back(ours);
            state.SetIterationTime(ours / 1000.0);
        }
        if (!literal_first) run_literal();
        literal_first = !literal_first;
    }
    const std::string name =
        "load " + std::to_string(megapixels) + " MP " + (kind == bench::PictureKind::jpeg ? "JPEG" : "RGBA PNG");
    report(state, name, times, megapixels == goal_megapixels && kind == bench::PictureKind::jpeg ? load_goal : 0.0);
}

void BM_LoadPeakMemory(benchmark::State& state) {
    const std::string path = bench::bench_picture(goal_megapixels, bench::PictureKind::jpeg);
    const double bitmap_mb = bench::bitmap_megabytes(goal_megapixels);
    bench::PeakMemory peak;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        peak = bench::measure_load_in_child(path);
        state.SetIterationTime(milliseconds_since(start) / 1000.0);
    }
    if (peak.loaded != 1 || peak.peak_kb < 0 || peak.baseline_kb < 0) {
        state.SkipWithError("the child could not load or measure");
        return;
    }
    const double rise_mb = (peak.peak_kb - peak.baseline_kb) / 1024.0;
    const double ratio = rise_mb / bitmap_mb;
    state.counters["peak_rise_MB"] = rise_mb;
    state.counters["bitmap_MB"] = bitmap_mb;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = peak_memory_goal;
    char line[200];
    std::snprintf(line, sizeof line,
                  "%-34s peak rise %6.1f MB  FreeImage bitmap %6.1f MB  ratio %.3f  (goal <= %.2f: %s)",
                  "load 24 MP JPEG, peak memory", rise_mb, bitmap_mb, ratio, peak_memory_goal,
                  ratio <= peak_memory_goal ? "met" : "MISSED");
    bench::add_summary_line(line);
}

// Memory first, while this process holds no big bitmaps of its own.
BENCHMARK(BM_LoadPeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Rebuild)
    ->ArgNames({"MP", "quarter"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild)
    ->ArgNames({"MP", "quarter"})
    ->Args({24, 0})
    ->Args({24, 1})
    ->Args({48, 0})
    ->Args({48, 1})
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Load)
    ->ArgNames({"MP", "png"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->ArgNames({"MP", "png"})
    ->Args({24, 0})
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)
    ->ArgNames({"MP", "png"})
    ->Args({24, 1})
    ->Args({48, 0})
    ->Args({48, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
