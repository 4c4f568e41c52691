// What a frame with a loaded picture costs: a scripted editing session (moves,
// resizes, size and zoom steps) drawn frame after frame in a real window, with
// the median time of the frame's drawing, of the commands and of the whole
// frame. Needs an X display (make bench starts a virtual one when there is none).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/input_state.h"
#include "bench_pictures.h"
#include "core/reduction/output_rescale.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "gfx/color.h"
#include "gfx/window.h"

namespace {

using bench::median;
using Clock = std::chrono::steady_clock;

constexpr int key_left = 37;
constexpr int key_up = 38;
constexpr int key_right = 39;
constexpr int key_down = 40;
constexpr int key_multiply = 106;
constexpr int key_plus = 107;
constexpr int key_minus = 109;
constexpr int key_divide = 111;

struct ScriptStep {
    int key;  // -1: a frame without a command
    bool shift;
    bool ctrl;
};

// One round of a user's editing: every command kind, and idle frames between.
const std::vector<ScriptStep> session_script = {
    {key_right, false, false},  {-1, false, false},           {key_down, false, true},      {key_left, true, false},
    {-1, false, false},         {key_multiply, false, false}, {key_multiply, false, false}, {key_plus, false, false},
    {-1, false, false},         {key_up, true, true},         {key_divide, false, false},   {key_minus, false, false},
    {key_divide, false, false}, {key_left, false, false},     {-1, false, false},           {key_up, false, false},
};

double ms_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A real window with the program's fonts and drawing state, and a document
// loaded from `picture`.
struct EditorInWindow {
    explicit EditorInWindow(const std::string& picture) {
        app.use_canvas(window.canvas());
        auto document = std::make_unique<editor::ImageDocument>();
        if (document->load(picture)) app.set_document(std::move(document));
    }

    gfx::CoreLibrary core;
    gfx::DisplayLibrary display;
    gfx::OpenGLLibrary opengl;
    gfx::Window window{"tessora bench", 800, 600};
    app::Application app;
};

// Skips the benchmark (with the reason) unless an editor could be set up.
std::unique_ptr<EditorInWindow> open_editor(benchmark::State& state, const std::string& picture) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display (run through make bench)");
        return nullptr;
    }
    auto editor = std::make_unique<EditorInWindow>(picture);
    if (!editor->app.document()) {
        state.SkipWithError("the bench picture did not load");
        return nullptr;
    }
    return editor;
}

void BM_EditorFrame(benchmark::State& state) {
    const int megapixels = static_cast<int>(state.range(0));
    const auto editor = open_editor(state, bench::bench_picture(megapixels, bench::PictureKind::jpeg));
    if (!editor) return;
    app::Application& app = editor->app;
    gfx::Window& window = editor->window;

    std::vector<double> draw_ms;
    std::vector<double> command_ms;
    std::vector<double> frame_ms;
    app::InputState input;
    std::size_t step = 0;
    for (auto _ : state) {
        const auto frame_start = Clock::now();
        const auto draw_start = Clock::now();
        app.draw_frame();
        const auto draw_end = Clock::now();
        window.present();

        input.begin_frame();
        gfx::process_events();
        const ScriptStep& next = session_script[step++ % session_script.size()];
        if (next.key >= 0) {
            input.key_hit[next.key] = 1;
            input.shift = next.shift;
            input.ctrl = next.ctrl;
        }
        const auto command_start = Clock::now();
        app.update(input);
        const auto frame_end = Clock::now();

        draw_ms.push_back(ms_between(draw_start, draw_end));
        command_ms.push_back(ms_between(command_start, frame_end));
        frame_ms.push_back(ms_between(frame_start, frame_end));
    }
    state.counters["draw_ms"] = median(draw_ms);
    state.counters["commands_ms"] = median(command_ms);
    state.counters["frame_ms"] = median(frame_ms);

    char line[200];
    std::snprintf(line, sizeof line,
                  "frame with a %d MP picture: median draw %.2f ms, commands %.2f ms, whole frame %.2f ms "
                  "(without the 10 ms sleep; %zu frames)",
                  megapixels, median(draw_ms), median(command_ms), median(frame_ms), frame_ms.size());
    bench::add_summary_line(line);
}
BENCHMARK(BM_EditorFrame)->Arg(1)->Arg(24)->Iterations(400)->Unit(benchmark::kMillisecond);

// Holding an arrow key on a 24 MP photo: a one-pixel move, and so a rebuild,
// every frame. The commands' time per frame with our box reduction against
// FreeImage's own box filter (what the rebuild used before), in one run.
void BM_HeldArrow(benchmark::State& state) {
    constexpr int megapixels = 24;
    constexpr int frames_per_filter = 40;
    const auto editor = open_editor(state, bench::bench_picture(megapixels, bench::PictureKind::jpeg));
    if (!editor) return;
    app::Application& app = editor->app;
    gfx::Window& window = editor->window;
    // Most of the picture, with room to move both ways.
    const float width = static_cast<float>(bench::picture_width(megapixels));
    const float height = static_cast<float>(bench::picture_height(megapixels));
    app.document()->set_selection_and_size({8.0f, 8.0f, width - 8.0f, height - 8.0f}, 32, 32);

    std::vector<double> ours_ms;
    std::vector<double> free_image_ms;
    app::InputState input;
    int step = 0;
    for (auto _ : state) {
        for (const core::BoxFilter filter : {core::BoxFilter::free_image, core::BoxFilter::ours}) {
            core::set_box_filter(filter);
            std::vector<double>& times = filter == core::BoxFilter::ours ? ours_ms : free_image_ms;
            for (int frame = 0; frame < frames_per_filter; ++frame) {
                app.draw_frame();
                window.present();
                input.begin_frame();
                gfx::process_events();
                // Right, left, right, ...: every press moves the selection.
                input.key_hit[step++ % 2 == 0 ? key_right : key_left] = 1;
                const auto command_start = Clock::now();
                app.update(input);
                times.push_back(ms_between(command_start, Clock::now()));
            }
        }
    }
    core::set_box_filter(core::BoxFilter::ours);
    const double ratio = median(ours_ms) / median(free_image_ms);
    state.counters["commands_ms"] = median(ours_ms);
    state.counters["free_image_commands_ms"] = median(free_image_ms);
    state.counters["ratio"] = ratio;
    char line[200];
    std::snprintf(line, sizeof line,
                  "held arrow on a %d MP photo: commands per frame %.2f ms, with FreeImage's box filter %.2f ms "
                  "(ratio %.3f)",
                  megapixels, median(ours_ms), median(free_image_ms), ratio);
    bench::add_summary_line(line);
}
BENCHMARK(BM_HeldArrow)->Iterations(3)->Unit(benchmark::kMillisecond);

// A rebuild and the next frame at the largest enlargement against the
// smallest: what showing the enlarged result costs per rebuild.
void BM_RebuildAndDraw(benchmark::State& state) {
    const auto editor = open_editor(state, bench::bench_picture(1, bench::PictureKind::jpeg));
    if (!editor) return;
    app::Application& app = editor->app;
    gfx::Window& window = editor->window;
    editor::ImageDocument& document = *app.document();
    const int zoom = static_cast<int>(state.range(0));
    while (document.zoom() < zoom) document.zoom_in();
    while (document.zoom() > zoom) document.zoom_out();
    // Two selections a pixel apart, as a held arrow key gives.
    const base::RectF selections[] = {{100.0f, 100.0f, 300.0f, 300.0f}, {101.0f, 100.0f, 301.0f, 300.0f}};
    int next = 0;

    std::vector<double> frame_ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        document.set_selection_and_size(selections[next], 64, 64);
        next = 1 - next;
        app.draw_frame();
        window.present();
        frame_ms.push_back(ms_between(start, Clock::now()));
    }
    state.counters["rebuild_and_frame_ms"] = median(frame_ms);
    char line[160];
    std::snprintf(line, sizeof line, "rebuild + frame at target 64, zoom index %d: median %.2f ms", document.zoom(),
                  median(frame_ms));
    bench::add_summary_line(line);
}
BENCHMARK(BM_RebuildAndDraw)->Arg(0)->Arg(4)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
