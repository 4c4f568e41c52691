// The palette step's cost: a 24 MP full-selection rebuild at target 64 with a
// palette and Floyd-Steinberg against the same rebuild without a palette
// (interleaved in one run, reported as a ratio), and what the adaptive
// 32-colour palette adds, both as the step alone on output 0 and as the
// difference of whole rebuilds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "bench_support.h"
#include "core/palettes/adaptive_palette.h"
#include "core/palettes/builtin_palettes.h"
#include "core/reduction/output_rescale.h"
#include "core/palettes/palette_names.h"
#include "core/palettes/quantize.h"
#include "core/reduction/rgba_pixels.h"
#include "editor/image_document.h"

namespace {

using bench::Clock;
using bench::median;
using bench::milliseconds_since;
using bench::thread_cpu_milliseconds;

constexpr int megapixels = 24;
constexpr int target = 64;
constexpr double palette_ratio_goal = 1.05;
constexpr double adaptive_added_ms_goal = 2.0;

FIBITMAP* picture() { return bench::picture_bitmap(megapixels, bench::PictureKind::jpeg); }

core::PaletteChoice builtin(const std::string& id) {
    return *core::palette_by_name(id, core::builtin_palettes()).value().choice;
}

// A document on a copy of the picture at target 64, the whole picture selected.
struct BenchDocument {
    editor::ImageDocument document;
    bench::AlternateSelections selections{bench::whole_or_quarter(picture(), false)};

    explicit BenchDocument(const std::optional<core::PaletteChoice>& palette, core::Dither dither) {
        bench::open_copy(document, picture());
        document.set_selection_and_size(selections.selections[1], target, target);
        document.set_palette(palette, dither);
    }

    // The rebuild's processor time (it runs on this thread): on a machine
    // shared with other work, wall-clock pairs of 20 ms rebuilds differ by
    // more than the step being measured.
    double rebuild() {
        const double start = thread_cpu_milliseconds();
        document.set_selection_and_size(selections.next(), -1, -1);
        return thread_cpu_milliseconds() - start;
    }
};

// Palette-on and palette-off rebuilds in turn (the first of each pair
// alternating); returns their {on, off} processor times.
std::pair<std::vector<double>, std::vector<double>> paired_rebuilds(benchmark::State& state, BenchDocument& on,
                                                                    BenchDocument& off) {
    std::vector<double> on_times;
    std::vector<double> off_times;
    bool off_first = true;
    for (auto _ : state) {
        if (off_first) off_times.push_back(off.rebuild());
        const double ours = on.rebuild();
        on_times.push_back(ours);
        state.SetIterationTime(ours / 1000.0);
        if (!off_first) off_times.push_back(off.rebuild());
        off_first = !off_first;
    }
    return {on_times, off_times};
}

void BM_PaletteRebuild(benchmark::State& state) {
    BenchDocument on(builtin("pico8"), core::Dither::floyd_steinberg);
    BenchDocument off(std::nullopt, core::Dither::none);
    const auto [on_times, off_times] = paired_rebuilds(state, on, off);
    const double on_ms = median(on_times);
    const double off_ms = median(off_times);
    const double ratio = on_ms / off_ms;
    state.counters["palette_ms"] = on_ms;
    state.counters["off_ms"] = off_ms;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = palette_ratio_goal;
    char line[200];
    std::snprintf(line, sizeof line, "%-34s palette %8.2f ms  off %8.2f ms (processor)  ratio %.3f  goal <= %.2f: %s",
                  "rebuild 24 MP whole at 64, PICO-8 + Floyd-Steinberg", on_ms, off_ms, ratio, palette_ratio_goal,
                  ratio <= palette_ratio_goal ? "met" : "MISSED");
    bench::add_summary_line(line);
}

void BM_AdaptiveRebuild(benchmark::State& state) {
    BenchDocument on(builtin("adaptive32"), core::Dither::floyd_steinberg);
    BenchDocument off(std::nullopt, core::Dither::none);
    const auto [on_times, off_times] = paired_rebuilds(state, on, off);
    const double added = median(on_times) - median(off_times);
    state.counters["adaptive_ms"] = median(on_times);
    state.counters["off_ms"] = median(off_times);
    state.counters["added_ms"] = added;
    state.counters["goal"] = adaptive_added_ms_goal;
    char line[200];
    std::snprintf(line, sizeof line,
                  "%-34s adaptive %8.2f ms  off %8.2f ms (processor)  added %.2f ms  goal <= %.1f ms: %s",
                  "rebuild 24 MP whole at 64, adaptive 32 + Floyd-Steinberg", median(on_times), median(off_times),
                  added, adaptive_added_ms_goal, added <= adaptive_added_ms_goal ? "met" : "MISSED");
    bench::add_summary_line(line);
}

// The palette step alone on a 64 x 64 output 0 of the picture: reading its
// pixels, finding the adaptive palette of that size (0: PICO-8 instead), and
// mapping with Floyd-Steinberg.
void BM_PaletteStep(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const core::FreeImageBitmap output0 = core::scale_selection(
        picture(),
        {0, 0, static_cast<int>(FreeImage_GetWidth(picture())), static_cast<int>(FreeImage_GetHeight(picture()))},
        target, target);
    std::vector<double> times;
    std::vector<double> cpu_times;
    for (auto _ : state) {
        const double cpu_start = thread_cpu_milliseconds();
        const Clock::time_point start = Clock::now();
        const core::RgbaPixels pixels = core::rgba_pixels_of(output0.get());
        const std::vector<core::Rgb8> colours =
            size > 0 ? core::adaptive_palette(pixels, size) : builtin("pico8").palette.colours;
        const core::FreeImageBitmap indexed = core::quantize(pixels, colours, core::Dither::floyd_steinberg);
        benchmark::DoNotOptimize(indexed.get());
        const double ms = milliseconds_since(start);
        cpu_times.push_back(thread_cpu_milliseconds() - cpu_start);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    const double step = median(times);
    const double step_cpu = median(cpu_times);
    state.counters["step_ms"] = step;
    state.counters["step_cpu_ms"] = step_cpu;
    state.counters["goal"] = adaptive_added_ms_goal;
    char line[200];
    std::snprintf(line, sizeof line, "%-34s %.3f ms (processor %.3f ms)  goal <= %.1f ms: %s",
                  ("palette step alone, " + (size > 0 ? "adaptive " + std::to_string(size) : std::string("PICO-8")) +
                   " + Floyd-Steinberg at 64")
                      .c_str(),
                  step, step_cpu, adaptive_added_ms_goal, step_cpu <= adaptive_added_ms_goal ? "met" : "MISSED");
    // The goal is the adaptive palette's; for PICO-8 the line shows what the step costs.
    bench::add_summary_line(line);
}

BENCHMARK(BM_PaletteRebuild)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdaptiveRebuild)->Iterations(41)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteStep)->Arg(0)->Arg(16)->Arg(32)->Iterations(51)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
