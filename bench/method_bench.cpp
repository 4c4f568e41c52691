// The reduction methods against the box filter: the rows `Target/method_*`
// (a whole 24 MP picture at target 64, each method and the box filter timed
// in turn in the same run) and a quality table over photos:
//   scripts/fetch-quality-photos && build/tessora_bench --benchmark_filter='Method|Quality'
// The photos come from TESSORA_QUALITY_PHOTOS, or build/quality-photos.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "bench_statistics.h"
#include "bench_summary.h"
#include "quality_photos.h"
#include "core/colour/oklab.h"
#include "core/free_image_bitmap.h"
#include "core/reduction/cell_grid.h"
#include "core/reduction/reduce_selection.h"
#include "core/reduction/reduction_method.h"
#include "core/reduction/result_shape.h"

namespace {

using core::FreeImageBitmap;

// The timing rows force a 64 x 64 result, whatever the picture's shape; the quality table passes
// the same number to result_size, which keeps the shape.
constexpr int target_size = 64;
constexpr int repetitions = 7;

// CPU time of the calling thread, so time spent waiting while other programs run is left out; work
// done on other threads would not be counted either. 2 s and 500,000,000 ns give 2500 ms.
double thread_cpu_milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1.0e6;
}

double time_reduction(FIBITMAP* picture, const base::Rect& selection, core::Method method) {
    const double start = thread_cpu_milliseconds();
    const FreeImageBitmap reduced = core::reduce_selection(picture, selection, target_size, target_size, method);
    // Keeps the compiler from dropping a result nobody reads. The closing clock reading is taken
    // before `reduced` is destroyed, so releasing the bitmap is not timed.
    benchmark::DoNotOptimize(reduced.get());
    return thread_cpu_milliseconds() - start;
}

// Shared body of the Target/method_* rows. `goal` is the largest allowed multiple of the box
// filter's time, not a time in itself, so the verdict depends little on the machine's speed.
void method_row(benchmark::State& state, core::Method method, double goal) {
    FIBITMAP* picture = bench::picture_bitmap(24, bench::PictureKind::jpeg);
    const base::Rect whole{0, 0, static_cast<int>(FreeImage_GetWidth(picture)),
                           static_cast<int>(FreeImage_GetHeight(picture))};
    std::vector<double> ours, box;
    for (auto _ : state) {
        // Box and method alternate, seven pairs in all, so a change in clock speed or cache state
        // falls on both lists and not on one.
        for (int repetition = 0; repetition < repetitions; ++repetition) {
            box.push_back(time_reduction(picture, whole, core::Method::box));
            ours.push_back(time_reduction(picture, whole, method));
        }
    }
    const double ours_ms = bench::median(ours);
    const double box_ms = bench::median(box);
    // A box time of 20 ms and 55 ms for the method give 2.75, which meets a goal of 3.0. The guard
    // avoids dividing by a zero median.
    const double ratio = box_ms > 0.0 ? ours_ms / box_ms : 0.0;
    state.counters["ours_ms"] = ours_ms;
    state.counters["reference_ms"] = box_ms;
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
    const std::string row = std::string("Target/method_") + core::method_id(method);
    char line[300];
    std::snprintf(line, sizeof line, "%-33s ours %8.2f ms  box %8.2f ms  ratio %.3f  goal <= %.2f: %s", row.c_str(),
                  ours_ms, box_ms, ratio, goal, ratio <= goal ? "met" : "MISSED");
    bench::set_summary_lines(row, line);
}

// The dominant method is allowed five times the box filter's time, the other two three times.
void BM_Target_method_dominant(benchmark::State& state) { method_row(state, core::Method::dominant, 5.0); }
void BM_Target_method_detail(benchmark::State& state) { method_row(state, core::Method::detail, 3.0); }
void BM_Target_method_perceptual(benchmark::State& state) { method_row(state, core::Method::perceptual, 3.0); }

// ---- Quality -------------------------------------------------------------

// Lightness of 8-bit sRGB as the SSIM papers take it: BT.601 luma.
double luma(const BYTE* p) { return 0.299 * p[FI_RGBA_RED] + 0.587 * p[FI_RGBA_GREEN] + 0.114 * p[FI_RGBA_BLUE]; }

// One number per pixel, row after row with the top row first. `values` must hold width * height
// entries; at() checks no bounds. The cast makes the index arithmetic run in size_t, not int.
struct Plane {
    int width = 0;
    int height = 0;
    std::vector<double> values;
    double& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    double at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// Wang, Bovik, Sheikh and Simoncelli, "Image Quality Assessment: From Error
// Visibility to Structural Similarity" (2004): the mean SSIM over every
// place an 11-tap Gaussian window (sigma 1.5) fits, K1 0.01, K2 0.03, L 255.
double mean_ssim(const Plane& x, const Plane& y) {
    constexpr int taps = 11;
    constexpr int half = taps / 2;
    constexpr double sigma = 1.5;
    // c1 is 6.5025 and c2 is 58.5225. They keep the quotient defined where both windows are black
    // or flat and the other terms of the denominator vanish.
    constexpr double c1 = (0.01 * 255) * (0.01 * 255);
    constexpr double c2 = (0.03 * 255) * (0.03 * 255);
    std::array<double, taps> window{};
    double total = 0.0;
    for (int i = 0; i < taps; ++i) {
        // The minus sign belongs to the first factor only, so the product is minus the squared
        // distance: at i = 0 it is 5 * -5 = -25. The centre tap gets weight 1 before scaling.
        const double weight = std::exp(-(i - half) * (i - half) / (2 * sigma * sigma));
        window[static_cast<std::size_t>(i)] = weight;
        total += weight;
    }
    // With weights that add up to 1, a plane of one constant value keeps that value when filtered;
    // the variances below rely on this.
    for (double& w : window) w /= total;

    // Only places where the whole window fits count, which costs 5 pixels on each side: 640 x 480
    // leaves 630 x 470. A picture under 11 pixels either way has no such place and scores 0.
    const int width = x.width - 2 * half;
    const int height = x.height - 2 * half;
    if (width <= 0 || height <= 0) return 0.0;
    // The five filtered planes (mean x, mean y, x^2, y^2, xy), across then down.
    const auto filter = [&](auto value) {
        // The Gaussian splits into an across and a down pass, 22 products per pixel instead of
        // 121. This first plane keeps the full height because the down pass reads ten rows beyond
        // each output row.
        Plane across{width, x.height, std::vector<double>(static_cast<std::size_t>(width) * x.height)};
        for (int r = 0; r < x.height; ++r) {
            for (int c = 0; c < width; ++c) {
                double sum = 0.0;
                for (int i = 0; i < taps; ++i) sum += window[static_cast<std::size_t>(i)] * value(c + i, r);
                across.at(c, r) = sum;
            }
        }
        Plane out{width, height, std::vector<double>(static_cast<std::size_t>(width) * height)};
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                double sum = 0.0;
                for (int i = 0; i < taps; ++i) sum += window[static_cast<std::size_t>(i)] * across.at(c, r + i);
                out.at(c, r) = sum;
            }
        }
        return out;
    };
    // `filter` takes a function of the position, so the squares and products are formed as they
    // are read, without planes of their own. All five use the size of `x`, so `y` must be just as
    // large.
    const Plane mx = filter([&](int c, int r) { return x.at(c, r); });
    const Plane my = filter([&](int c, int r) { return y.at(c, r); });
    const Plane xx = filter([&](int c, int r) { return x.at(c, r) * x.at(c, r); });
    const Plane yy = filter([&](int c, int r) { return y.at(c, r) * y.at(c, r); });
    const Plane xy = filter([&](int c, int r) { return x.at(c, r) * y.at(c, r); });
    double sum = 0.0;
    for (std::size_t i = 0; i < mx.values.size(); ++i) {
        const double ux = mx.values[i], uy = my.values[i];
        // Variance as the mean of the squares less the square of the mean, and the covariance
        // likewise. Values 0 and 2 with equal weight give 2 - 1 = 1.
        const double vx = xx.values[i] - ux * ux, vy = yy.values[i] - uy * uy, cxy = xy.values[i] - ux * uy;
        // Identical planes make numerator and denominator equal, so each place then adds 1; a
        // negative covariance can make the term negative.
        sum += ((2 * ux * uy + c1) * (2 * cxy + c2)) / ((ux * ux + uy * uy + c1) * (vx + vy + c2));
    }
    return sum / static_cast<double>(mx.values.size());
}

// The SSIM that Oeztireli and Gross (2015) maximise: windows of 2 x 2 result
// pixels, each compared with the photo's pixels that its pixels cover when
// enlarged back with nearest sampling (a flat window, no Gaussian), averaged
// over every place such a window fits. `back` is the enlarged result; the
// cell of pixel x is x * result_width / photo_width.
double mean_patch_ssim(const Plane& photo, const Plane& back, int result_width, int result_height) {
    constexpr double c1 = (0.01 * 255) * (0.01 * 255);
    constexpr double c2 = (0.03 * 255) * (0.03 * 255);
    // Pixel count and raw sums for the photo (h), the enlarged result (d) and their products. Sums
    // rather than means are kept because they can be added: a window's statistics follow from its
    // cells without visiting the pixels again.
    struct Cell {
        double n = 0, h = 0, hh = 0, d = 0, dd = 0, hd = 0;
    };
    std::vector<Cell> cells(static_cast<std::size_t>(result_width) * result_height);
    for (int y = 0; y < photo.height; ++y) {
        // Rounds down to the result row that covers y: with 480 photo rows and 48 result rows, y =
        // 479 gives 47. The product is taken in long long so that it cannot overflow an int. As
        // long as the result is no larger than the photo, each cell receives at least one pixel.
        const int v = static_cast<int>(static_cast<long long>(y) * result_height / photo.height);
        for (int x = 0; x < photo.width; ++x) {
            const int u = static_cast<int>(static_cast<long long>(x) * result_width / photo.width);
            Cell& cell = cells[static_cast<std::size_t>(v) * result_width + u];
            const double h = photo.at(x, y), d = back.at(x, y);
            cell.n += 1;
            cell.h += h;
            cell.hh += h * h;
            cell.d += d;
            cell.dd += d * d;
            cell.hd += h * d;
        }
    }
    // A result only one pixel wide or high gets windows one pixel wide or high, so it is still
    // scored.
    const int side_x = std::min(2, result_width), side_y = std::min(2, result_height);
    double sum = 0.0;
    int windows = 0;
    // Windows move one result pixel at a time and overlap: a 64 x 48 result has 63 * 47 = 2961 of
    // them.
    for (int v = 0; v + side_y <= result_height; ++v) {
        for (int u = 0; u + side_x <= result_width; ++u) {
            Cell w;
            for (int dv = 0; dv < side_y; ++dv) {
                for (int du = 0; du < side_x; ++du) {
                    const Cell& c = cells[static_cast<std::size_t>(v + dv) * result_width + u + du];
                    w.n += c.n, w.h += c.h, w.hh += c.hh, w.d += c.d, w.dd += c.dd, w.hd += c.hd;
                }
            }
            // The division by `n` matters because cells can differ by a row or column when the
            // sizes do not divide evenly.
            const double uh = w.h / w.n, ud = w.d / w.n;
            const double vh = w.hh / w.n - uh * uh, vd = w.dd / w.n - ud * ud, chd = w.hd / w.n - uh * ud;
            sum += ((2 * uh * ud + c1) * (2 * chd + c2)) / ((uh * uh + ud * ud + c1) * (vh + vd + c2));
            ++windows;
        }
    }
    return windows > 0 ? sum / windows : 0.0;
}

// A result pixel "is a colour of its cell" within this OKLab distance
// (about a just noticeable difference).
constexpr float cell_colour_distance = 0.02f;

// Scores of one method on one photo; higher is better in all three, and both SSIM figures reach at
// most 1.
struct Quality {
    double ssim = 0.0;
    double patch_ssim = 0.0;
    double in_cell = 0.0;  // share of result pixels
};

// `photo` is 24-bit.
Quality measure(FIBITMAP* photo, core::Method method, const std::vector<core::OkLab>& lab, const Plane& luma_plane) {
    const int w = static_cast<int>(FreeImage_GetWidth(photo));
    const int h = static_cast<int>(FreeImage_GetHeight(photo));
    const core::ResultSize size = core::result_size(w, h, target_size, core::Shape::keep);
    const FreeImageBitmap result = core::reduce_selection(photo, {0, 0, w, h}, size.width, size.height, method);
    const int bytes = static_cast<int>(FreeImage_GetBPP(result.get()) / 8);
    // FreeImage stores the bottom row first, so row v from the top is scanline height - 1 - v. The
    // step comes from the result's own bit depth, which need not be the photo's 24 bits.
    const auto result_pixel = [&](int u, int v) {
        return FreeImage_GetScanLine(result.get(), size.height - 1 - v) + u * bytes;
    };
    // Enlarged back with nearest sampling.
    Plane back{w, h, std::vector<double>(static_cast<std::size_t>(w) * h)};
    // Uses the same rounding as mean_patch_ssim, so each enlarged pixel is counted in the cell of
    // the result pixel it was copied from. Changing one mapping without the other would mix
    // neighbouring cells.
    for (int y = 0; y < h; ++y) {
        const int v = static_cast<int>(static_cast<long long>(y) * size.height / h);
        for (int x = 0; x < w; ++x) {
            back.at(x, y) = luma(result_pixel(static_cast<int>(static_cast<long long>(x) * size.width / w), v));
        }
    }
    Quality quality;
    quality.ssim = mean_ssim(luma_plane, back);
    quality.patch_ssim = mean_patch_ssim(luma_plane, back, size.width, size.height);
    // The share of in-cell colours takes its cells from cell_grid, not from the rounding used for
    // the enlargement above.
    const core::CellGrid grid = core::cell_grid(w, h, size.width, size.height);
    int near = 0;
    // Distances are compared squared, 0.02 * 0.02 = 0.0004, which saves a square root for each
    // photo pixel visited.
    const float limit = cell_colour_distance * cell_colour_distance;
    for (int v = 0; v < size.height; ++v) {
        for (int u = 0; u < size.width; ++u) {
            const BYTE* p = result_pixel(u, v);
            const core::OkLab colour = core::oklab_from_srgb({p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]});
            const core::Span& columns = grid.columns[static_cast<std::size_t>(u)];
            const core::Span& rows = grid.rows[static_cast<std::size_t>(v)];
            bool found = false;
            // `!found` in both loop conditions ends the search at the first close enough pixel;
            // only a result pixel with no match costs a pass over its whole cell. `lab` is indexed
            // from the top row, like the grid's rows here.
            for (int y = rows.first; y < rows.first + rows.count && !found; ++y) {
                for (int x = columns.first; x < columns.first + columns.count && !found; ++x) {
                    found = core::distance_squared(colour, lab[static_cast<std::size_t>(y) * w + x]) <= limit;
                }
            }
            near += found ? 1 : 0;
        }
    }
    // For a 64 x 48 result, 2304 matching pixels out of 3072 give 0.75; the table prints it as
    // 75.0 %.
    quality.in_cell = static_cast<double>(near) / (size.width * size.height);
    return quality;
}

// Scores every method on each photo that loads, building one table row per photo and adding to the
// totals per method. The means, the counters and the count of photos where perceptual beats box
// come after the loop.
void BM_Quality_methods(benchmark::State& state) {
    const std::vector<std::filesystem::path> photos = bench::quality_photo_paths();
    if (photos.empty()) {
        state.SkipWithError("no photos: run scripts/fetch-quality-photos");
        return;
    }
    const std::vector<core::Method> methods = core::all_methods();
    std::string table =
        "Quality at target 64 (shape keep): mean SSIM on luma against the selection, enlarged back\n"
        "(11-tap Gaussian window / windows of 2 x 2 result pixels); share of result pixels within\n"
        "OKLab 0.02 of a pixel of their own cell\n";
    char line[400];
    std::snprintf(line, sizeof line, "  %-22s", "photo");
    table += line;
    for (const core::Method method : methods) {
        std::snprintf(line, sizeof line, " %27s", core::method_id(method));
        table += line;
    }
    table += "\n";
    // One total per method, in the order of `methods`; the same index m picks the method, its
    // totals and its table column. They are not reset between iterations.
    std::vector<double> ssim_total(methods.size()), patch_total(methods.size()), in_cell_total(methods.size());
    int perceptual_wins = 0, perceptual_patch_wins = 0;
    for (auto _ : state) {
        for (const auto& path : photos) {
            const FreeImageBitmap photo = bench::load_quality_photo(path);
            if (!photo) continue;
            const int w = static_cast<int>(FreeImage_GetWidth(photo.get()));
            const int h = static_cast<int>(FreeImage_GetHeight(photo.get()));
            // The OKLab colours and the luma are worked out once per photo and shared by all
            // methods, as they depend on the photo alone.
            std::vector<core::OkLab> lab(static_cast<std::size_t>(w) * h);
            Plane luma_plane{w, h, std::vector<double>(lab.size())};
            for (int y = 0; y < h; ++y) {
                // Turns FreeImage's bottom-up rows round, so that both planes start at the top as
                // `measure` expects. The step of 3 bytes below relies on a 24-bit photo.
                const BYTE* row = FreeImage_GetScanLine(photo.get(), h - 1 - y);
                for (int x = 0; x < w; ++x) {
                    const BYTE* p = row + 3 * x;
                    lab[static_cast<std::size_t>(y) * w + x] =
                        core::oklab_from_srgb({p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]});
                    luma_plane.at(x, y) = luma(p);
                }
            }
            std::snprintf(line, sizeof line, "  %-22s", path.filename().string().c_str());
            table += line;
            std::vector<Quality> qualities;
            for (std::size_t m = 0; m < methods.size(); ++m) {
                const Quality q = measure(photo.get(), methods[m], lab, luma_plane);
                qualities.push_back(q);
                ssim_total[m] += q.ssim;
                patch_total[m] += q.patch_ssim;
                in_cell_total[m] += q.in_cell;
                std::snprintf(line, sizeof line, "  %.4f / %.4f / %5.1f %%", q.ssim, q.patch_ssim, 100.0 * q.in_cell);
                table += line;
            }
            table += "\n";
            // The method's enum value serves as the index, so this holds only while all_methods
            // lists the methods in the order of their enum values.
            const Quality& perceptual = qualities[static_cast<std::size_t>(core::Method::perceptual)];
            const Quality& box = qualities[static_cast<std::size_t>(core::Method::box)];
            // A tie is no win: the score has to be strictly higher than the box filter's.
            if (perceptual.ssim > box.ssim) ++perceptual_wins;
            if (perceptual.patch_ssim > box.patch_ssim) ++perceptual_patch_wins;
        }
    }
    const double count = static_cast<double>(photos.size());
    std::snprintf(line, sizeof line, "  %-22s", "mean");
    table += line;
    for (std::size_t m = 0; m < methods.size(); ++m) {
        std::snprintf(line, sizeof line, "  %.4f / %.4f / %5.1f %%", ssim_total[m] / count, patch_total[m] / count,
                      100.0 * in_cell_total[m] / count);
        table += line;
        state.counters[std::string("ssim_") + core::method_id(methods[m])] = ssim_total[m] / count;
        state.counters[std::string("patch_ssim_") + core::method_id(methods[m])] = patch_total[m] / count;
        state.counters[std::string("in_cell_") + core::method_id(methods[m])] = in_cell_total[m] / count;
    }
    // The leading line break ends the row of means, which the loop above leaves open.
    std::snprintf(
        line, sizeof line, "\n  perceptual above box on SSIM: %d of %d photos; on the 2 x 2 windows' SSIM: %d of %d",
        perceptual_wins, static_cast<int>(photos.size()), perceptual_patch_wins, static_cast<int>(photos.size()));
    table += line;
    bench::set_summary_lines("Quality/methods", table);
}

BENCHMARK(BM_Target_method_dominant)->Name("Target/method_dominant")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Target_method_detail)->Name("Target/method_detail")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Target_method_perceptual)->Name("Target/method_perceptual")->Unit(benchmark::kMillisecond)->Iterations(1);
// Must stay at one iteration: the totals and win counts run on across iterations but are set
// against a single pass over the photos, so two passes would double every mean.
BENCHMARK(BM_Quality_methods)->Name("Quality/methods")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
