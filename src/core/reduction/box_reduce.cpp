#include "core/reduction/box_reduce.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/reduction/box_runs.h"
#include "core/parallel_job.h"

namespace core {

namespace {

// Selections with fewer bytes than this reduce on one thread: a second one
// costs more to start than it saves.
constexpr std::size_t bytes_worth_a_second_thread = std::size_t{4} << 20;

// Where a selection's rows are far apart in the picture (a part of its
// width), the processor's own prefetching restarts on every row: asking for
// the next row while summing this one keeps the memory busy. Where they
// follow each other it streams on its own, and asking only costs time.
constexpr std::ptrdiff_t gap_worth_prefetching = 4096;
constexpr int cache_line_bytes = 64;

// Rows of pixels in scanline order (row 0 is the bottom one, as FreeImage
// stores them).
template <typename Byte>
struct Rows {
    Byte* base;
    std::ptrdiff_t pitch;
    int width;   // pixels
    int height;  // rows
    int channels;
    Byte* row(int y) const { return base + y * pitch; }
};
using SourceRows = Rows<const std::uint8_t>;
using TargetRows = Rows<std::uint8_t>;

// What FreeImage's scaler does with an 8-bit palette: scale the indices as
// grey levels when every entry is grey and each is either its own index or
// 255 minus it (ordered, or "white is zero" if any is reversed); else map the
// indices through the palette. The same test, entry by entry.
enum class GreyOrder { not_ordered, black_first, white_first };

GreyOrder grey_order(FIBITMAP* bitmap) {
    const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
    if (palette == nullptr) return GreyOrder::not_ordered;
    GreyOrder order = GreyOrder::black_first;
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& entry = palette[i];
        if (entry.rgbRed != entry.rgbGreen || entry.rgbRed != entry.rgbBlue) return GreyOrder::not_ordered;
        if (entry.rgbBlue != i) {
            if (entry.rgbBlue != 255 - i) return GreyOrder::not_ordered;
            order = GreyOrder::white_first;
        }
    }
    return order;
}

// Each row of `in` reduced across to `runs.size()` pixels, rows [first, end).
void reduce_across(const SourceRows& in, const std::vector<BoxRun>& runs, const TargetRows& out, int first, int end,
                   BoxKernel kernel) {
    const int channels = in.channels;
    const int run_count = static_cast<int>(runs.size());
    std::vector<std::uint32_t> sums(runs.size() * static_cast<std::size_t>(channels));
    const int row_bytes = in.width * channels;
    for (int y = first; y < end; ++y) {
        const std::uint8_t* row = in.row(y);
        std::uint8_t* target = out.row(y);
        if (y + 1 < end && in.pitch - row_bytes >= gap_worth_prefetching) {
            const std::uint8_t* next = in.row(y + 1);
            for (int i = 0; i < row_bytes; i += cache_line_bytes) __builtin_prefetch(next + i);
        }
        sum_box_runs(row, runs.data(), run_count, channels, sums.data(), kernel);
        for (int u = 0; u < run_count; ++u) {
            const BoxRun& run = runs[static_cast<std::size_t>(u)];
            const std::uint8_t* pixels = row + run.first * channels;
            for (int c = 0; c < channels; ++c) {
                target[u * channels + c] = box_run_value(sums[static_cast<std::size_t>(u * channels + c)], run,
                                                         [&](int i) { return pixels[i * channels + c]; });
            }
        }
    }
}

// `in` reduced down to `runs.size()` rows, a whole row of sums at a time.
void reduce_down(const SourceRows& in, const std::vector<BoxRun>& runs, const TargetRows& out) {
    const int values = in.width * in.channels;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(values));
    for (int v = 0; v < static_cast<int>(runs.size()); ++v) {
        const BoxRun& run = runs[static_cast<std::size_t>(v)];
        std::fill(sums.begin(), sums.end(), 0u);
        for (int i = 0; i < run.count; ++i) {
            const std::uint8_t* row = in.row(run.first + i);
            for (int j = 0; j < values; ++j) sums[static_cast<std::size_t>(j)] += row[j];
        }
        std::uint8_t* target = out.row(v);
        for (int j = 0; j < values; ++j) {
            target[j] =
                box_run_value(sums[static_cast<std::size_t>(j)], run, [&](int i) { return in.row(run.first + i)[j]; });
        }
    }
}

// reduce_across on two threads for big selections when allowed.
void reduce_across_in_parallel(const SourceRows& in, const std::vector<BoxRun>& runs, const TargetRows& out,
                               BoxKernel kernel, int max_threads) {
    const std::size_t bytes = static_cast<std::size_t>(in.width) * in.channels * in.height;
    if (max_threads < 2 || bytes < bytes_worth_a_second_thread || in.height < 2) {
        reduce_across(in, runs, out, 0, in.height, kernel);
        return;
    }
    const int middle = in.height / 2;
    ParallelJob upper([&] { reduce_across(in, runs, out, middle, in.height, kernel); });
    reduce_across(in, runs, out, 0, middle, kernel);
}

}  // namespace

bool can_box_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height) {
    if (source == nullptr || FreeImage_GetImageType(source) != FIT_BITMAP || !FreeImage_HasPixels(source)) {
        return false;
    }
    const int picture_width = static_cast<int>(FreeImage_GetWidth(source));
    const int picture_height = static_cast<int>(FreeImage_GetHeight(source));
    if (width <= 0 || height <= 0 || !base::fits_in(selection, picture_width, picture_height)) return false;
    // FreeImage copies a selection of the target's size.
    if (selection.width() == width && selection.height() == height) return false;
    switch (FreeImage_GetBPP(source)) {
    case 24:
    case 32: return true;
    case 8: return !FreeImage_IsTransparent(source) && grey_order(source) != GreyOrder::not_ordered;
    default: return false;
    }
}

FreeImageBitmap box_reduce(FIBITMAP* source, const base::Rect& selection, int width, int height, BoxKernel kernel,
                           int max_threads) {
    const int bpp = static_cast<int>(FreeImage_GetBPP(source));
    const int channels = bpp / 8;
    FreeImageBitmap target(FreeImage_AllocateT(FIT_BITMAP, width, height, bpp, 0, 0, 0));
    if (!target) return nullptr;
    if (bpp == 8 && grey_order(source) == GreyOrder::white_first) {
        RGBQUAD* palette = FreeImage_GetPalette(target.get());
        for (int i = 0; i < 256; ++i) {
            const BYTE level = static_cast<BYTE>(255 - i);
            palette[i] = RGBQUAD{level, level, level, 0};
        }
    }

    const int selection_width = selection.right - selection.left;
    const int selection_height = selection.bottom - selection.top;
    const int bottom_scanline = static_cast<int>(FreeImage_GetHeight(source)) - selection.bottom;
    const SourceRows in{FreeImage_GetScanLine(source, bottom_scanline) + selection.left * channels,
                        static_cast<std::ptrdiff_t>(FreeImage_GetPitch(source)), selection_width, selection_height,
                        channels};
    const TargetRows out{FreeImage_GetBits(target.get()), static_cast<std::ptrdiff_t>(FreeImage_GetPitch(target.get())),
                         width, height, channels};

    const bool across = width != selection_width;
    const bool down = height != selection_height;
    if (across && down) {
        // FreeImage's order: across first unless that would enlarge, with
        // the values rounded to 8 bits in between.
        const bool across_first = width <= selection_width;
        const int between_width = across_first ? width : selection_width;
        const int between_height = across_first ? selection_height : height;
        const std::ptrdiff_t between_pitch = static_cast<std::ptrdiff_t>(between_width) * channels;
        std::vector<std::uint8_t> between(static_cast<std::size_t>(between_pitch) * between_height);
        const TargetRows middle{between.data(), between_pitch, between_width, between_height, channels};
        const SourceRows middle_in{between.data(), between_pitch, between_width, between_height, channels};
        if (across_first) {
            reduce_across_in_parallel(in, box_runs(selection_width, width), middle, kernel, max_threads);
            reduce_down(middle_in, box_runs(selection_height, height), out);
        } else {
            reduce_down(in, box_runs(selection_height, height), middle);
            reduce_across(middle_in, box_runs(selection_width, width), out, 0, height, kernel);
        }
    } else if (across) {
        reduce_across_in_parallel(in, box_runs(selection_width, width), out, kernel, max_threads);
    } else {
        reduce_down(in, box_runs(selection_height, height), out);
    }

    FreeImage_CloneMetadata(target.get(), source);
    return target;
}

}  // namespace core
