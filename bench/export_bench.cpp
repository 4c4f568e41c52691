// `tessora export` against its own parts: 40 pictures with two workers
// against one, and one picture's export against a bare FreeImage decode of it
// plus the five PNG writes. The two sides of each pair run interleaved in the
// same benchmark and are reported as a ratio of medians.

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "bench_support.h"
#include "cli/batch_export.h"
#include "cli/memory_budget.h"
#include "cli/export_picture.h"
#include "core/picture/load_picture.h"
#include "core/files/output_files.h"
#include "core/pixelation.h"
#include "core/files/write_png_file.h"

namespace {

using bench::Clock;
using bench::median;
using bench::milliseconds_since;

constexpr int megapixels = 12;
constexpr int batch_pictures = 40;
constexpr int export_size = 32;
constexpr double two_jobs_goal = 0.6;
constexpr double one_export_goal = 1.15;

class Silent : public cli::ExportProgress {
public:
    void started(int, int, const std::string&) override {}
    void failed(const std::string& picture, const std::string& reason) override {
        std::fprintf(stderr, "%s: %s\n", picture.c_str(), reason.c_str());
    }
    void finished(int, int, int) override {}
};

// A folder for the outputs, removed at the end.
class OutputFolder {
public:
    OutputFolder() : path_(std::filesystem::temp_directory_path() / "tessora-export-bench") {
        std::filesystem::create_directories(path_);
    }
    ~OutputFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string base(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void report(benchmark::State& state, const char* name, const char* ours_name, const std::vector<double>& ours,
            const char* reference_name, const std::vector<double>& reference, double goal) {
    const double ours_ms = median(ours);
    const double reference_ms = median(reference);
    const double ratio = reference_ms > 0.0 ? ours_ms / reference_ms : 0.0;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    state.counters[std::string(ours_name) + "_ms"] = ours_ms;
    state.counters[std::string(reference_name) + "_ms"] = reference_ms;
    char line[256];
    std::snprintf(line, sizeof line, "%-34s %s %8.1f ms  %s %8.1f ms  ratio %.3f  (goal <= %.2f: %s)", name, ours_name,
                  ours_ms, reference_name, reference_ms, ratio, goal, ratio <= goal ? "met" : "MISSED");
    bench::add_summary_line(line);
}

// The whole picture at the export size, no palette.
cli::ExportSettings whole_picture_settings() {
    cli::ExportSettings settings;
    settings.size = export_size;
    return settings;
}

// 40 JPEGs of 12 MP, the whole picture at 32: --jobs 2 against --jobs 1.
void BM_ExportFortyPictures(benchmark::State& state) {
    OutputFolder folder;
    std::vector<cli::PlannedExport> plan;
    for (int i = 0; i < batch_pictures; ++i) {
        plan.push_back({bench::cached_jpeg_picture(megapixels, i), folder.base("picture-" + std::to_string(i)), ""});
    }
    Silent silent;
    std::vector<double> one_job;
    std::vector<double> two_jobs;
    const auto run = [&](int jobs, std::vector<double>& times) {
        const Clock::time_point start = Clock::now();
        const cli::ExportCounts counts =
            cli::export_all(plan, whole_picture_settings(), jobs, cli::default_memory_budget(), silent);
        times.push_back(milliseconds_since(start));
        if (counts.failed != 0) state.SkipWithError("an export failed");
    };
    bool one_first = true;
    for (auto _ : state) {
        if (one_first) run(1, one_job);
        run(2, two_jobs);
        if (!one_first) run(1, one_job);
        one_first = !one_first;
        state.SetIterationTime(two_jobs.back() / 1000.0);
    }
    report(state, "export 40 x 12 MP JPEG, 2 jobs", "two_jobs", two_jobs, "one_job", one_job, two_jobs_goal);
}

// One 12 MP JPEG: the export against FreeImage's decode of it plus the five
// PNG writes of its outputs, which is the least an export has to do.
void BM_ExportOnePicture(benchmark::State& state) {
    OutputFolder folder;
    const std::string picture = bench::cached_jpeg_picture(megapixels, 0);
    const cli::PlannedExport planned{picture, folder.base("ours"), ""};

    auto loaded = core::load_picture(picture, nullptr);
    if (!loaded) {
        state.SkipWithError("cannot load the picture");
        return;
    }
    const core::Pixelation outputs(std::move(loaded.value().bitmap), std::move(loaded.value().whole_picture_output));
    const std::string reference_base = folder.base("reference");
    const auto run_reference = [&](std::vector<double>& times) {
        const Clock::time_point start = Clock::now();
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(picture.c_str(), 0);
        const core::FreeImageBitmap bitmap(FreeImage_Load(format, picture.c_str(), 0));
        benchmark::DoNotOptimize(bitmap.get());
        for (int i = 0; i < core::Pixelation::output_count; ++i) {
            if (!core::write_png_file(outputs.output(i), core::output_file_name(reference_base, i))) {
                state.SkipWithError("a reference write failed");
            }
        }
        times.push_back(milliseconds_since(start));
    };

    std::vector<double> ours;
    std::vector<double> reference;
    bool reference_first = true;
    for (auto _ : state) {
        if (reference_first) run_reference(reference);
        const Clock::time_point start = Clock::now();
        if (!cli::export_picture(planned, whole_picture_settings())) {
            state.SkipWithError("the export failed");
        }
        ours.push_back(milliseconds_since(start));
        state.SetIterationTime(ours.back() / 1000.0);
        if (!reference_first) run_reference(reference);
        reference_first = !reference_first;
    }
    report(state, "export one 12 MP JPEG", "export", ours, "decode_and_writes", reference, one_export_goal);
}

BENCHMARK(BM_ExportFortyPictures)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportOnePicture)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
