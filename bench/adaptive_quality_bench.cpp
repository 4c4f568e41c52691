// Target/adaptive_error_vs_libimagequant: how well the adaptive palette
// stands for a result's colours, against libimagequant's palette of the same
// size. For the 64 x 64 results (box-filtered) of the ten quality photos (or
// of generated photo-like pictures when they were not fetched) and
// 4, 8, 16 and 32 colours, the error is the mean OKLab distance from each
// pixel to the colour it is mapped to without dithering; the ratio is ours
// over libimagequant's, for the size where we fare worst.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_summary.h"
#include "core/colour/dither.h"
#include "core/colour/oklab.h"
#include "core/palettes/adaptive_palette.h"
#include "core/reduction/output_rescale.h"
#include "core/reduction/rgba_pixels.h"
#include "photo_like.h"
#include "quality_photos.h"

#if defined(TESSORA_BENCH_IMAGEQUANT)
#include <libimagequant.h>

namespace {

constexpr int picture_size = 512;
constexpr int result_size = 64;
constexpr int picture_count = 10;
constexpr int palette_sizes[] = {4, 8, 16, 32};
constexpr double error_goal = 1.0;
// libimagequant's slowest and most thorough setting: the best it can do.
constexpr int imagequant_speed = 1;
constexpr std::uint8_t no_transparency = 255;

struct LiqAttrFree {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct LiqImageFree {
    void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct LiqResultFree {
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

core::RgbaPixels result_of(FIBITMAP* picture) {
    const base::Rect whole{0, 0, static_cast<int>(FreeImage_GetWidth(picture)),
                           static_cast<int>(FreeImage_GetHeight(picture))};
    const core::FreeImageBitmap small = core::scale_selection(picture, whole, result_size, result_size);
    return core::rgba_pixels_of(small.get());
}

// The results of the quality photos (scripts/fetch-quality-photos) when they
// are there, else of as many generated photo-like pictures; `source` says which.
std::vector<core::RgbaPixels> results(std::string& source) {
    std::vector<core::RgbaPixels> made;
    for (const auto& path : bench::quality_photo_paths()) {
        const core::FreeImageBitmap photo = bench::load_quality_photo(path);
        if (photo) made.push_back(result_of(photo.get()));
    }
    if (!made.empty()) {
        source = std::to_string(made.size()) + " photos of " + bench::quality_photo_folder().string();
        return made;
    }
    for (int i = 0; i < picture_count; ++i) {
        const core::FreeImageBitmap picture =
            bench::photo_like_picture(picture_size, 1000u + static_cast<std::uint32_t>(i));
        made.push_back(result_of(picture.get()));
    }
    source =
        std::to_string(picture_count) + " generated photo-like pictures (no photos: run scripts/fetch-quality-photos)";
    return made;
}

// The mean OKLab distance from each pixel to its colour in `palette`, by `indices`.
double mean_error(const core::RgbaPixels& pixels, const std::vector<core::Rgb8>& palette,
                  const std::vector<std::uint8_t>& indices) {
    double sum = 0.0;
    for (int i = 0; i < pixels.count(); ++i) {
        const core::Rgb8 got = palette[indices[static_cast<std::size_t>(i)]];
        sum += std::sqrt(static_cast<double>(
            core::distance_squared(core::oklab_from_srgb(pixels.colour(i)), core::oklab_from_srgb(got))));
    }
    return sum / pixels.count();
}

double our_error(const core::RgbaPixels& pixels, int size) {
    const std::vector<core::Rgb8> palette = core::adaptive_palette(pixels, size);
    return mean_error(pixels, palette, core::palette_indices(pixels, palette, core::Dither::none, no_transparency));
}

// libimagequant's palette, each pixel mapped as libimagequant maps it and,
// the lower error of the two, to its nearest palette colour in OKLab.
double imagequant_error(const core::RgbaPixels& pixels, int size) {
    const std::unique_ptr<liq_attr, LiqAttrFree> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), size);
    liq_set_speed(attr.get(), imagequant_speed);
    const std::unique_ptr<liq_image, LiqImageFree> image(
        liq_image_create_rgba(attr.get(), pixels.rgba.data(), pixels.width, pixels.height, 0.0));
    liq_result* quantized = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &quantized) != LIQ_OK) return 0.0;
    const std::unique_ptr<liq_result, LiqResultFree> result(quantized);
    liq_set_dithering_level(result.get(), 0.0f);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixels.count()));
    liq_write_remapped_image(result.get(), image.get(), indices.data(), indices.size());
    const liq_palette* entries = liq_get_palette(result.get());
    std::vector<core::Rgb8> palette;
    for (unsigned i = 0; i < entries->count; ++i)
        palette.push_back({entries->entries[i].r, entries->entries[i].g, entries->entries[i].b});
    const double own = mean_error(pixels, palette, indices);
    const double nearest =
        mean_error(pixels, palette, core::palette_indices(pixels, palette, core::Dither::none, no_transparency));
    return std::min(own, nearest);
}

void BM_Target_adaptive_error_vs_libimagequant(benchmark::State& state) {
    std::string source;
    const std::vector<core::RgbaPixels> pictures = results(source);
    double worst = 0.0;
    std::string lines;
    for (auto _ : state) {
        worst = 0.0;
        lines.clear();
        for (const int size : palette_sizes) {
            double ours = 0.0;
            double theirs = 0.0;
            for (const core::RgbaPixels& pixels : pictures) {
                ours += our_error(pixels, size);
                theirs += imagequant_error(pixels, size);
            }
            const double ratio = ours / theirs;
            worst = std::max(worst, ratio);
            state.counters["ratio_" + std::to_string(size)] = ratio;
            char line[200];
            std::snprintf(line, sizeof line,
                          "  %2d colours: mean OKLab error ours %.5f  libimagequant %.5f  ratio %.3f\n", size,
                          ours / pictures.size(), theirs / pictures.size(), ratio);
            lines += line;
        }
    }
    state.counters["ratio"] = worst;
    state.counters["goal"] = error_goal;
    char line[200];
    std::snprintf(line, sizeof line, "%-33s worst ratio %.3f  goal <= %.2f: %s\n",
                  "Target/adaptive_error_vs_libimagequant", worst, error_goal, worst <= error_goal ? "met" : "MISSED");
    bench::set_summary_lines("Target/adaptive_error_vs_libimagequant",
                             line + ("  64 x 64 results of " + source + "\n") + lines);
}

BENCHMARK(BM_Target_adaptive_error_vs_libimagequant)
    ->Name("Target/adaptive_error_vs_libimagequant")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif
