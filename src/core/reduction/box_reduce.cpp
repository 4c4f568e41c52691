#include "core/reduction/box_reduce.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "core/reduction/box_runs.h"
#include "core/reduction/box_tie_products.h"
#include "core/reduction/box_tie_settler.h"
#include "core/reduction/run_quotients.h"
#include "core/parallel_job.h"

namespace core {

namespace {

// Selections with fewer bytes than this reduce on one thread: a second one
// costs more to start than it saves.
constexpr std::size_t bytes_worth_a_second_thread = std::size_t{4} << 20;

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

// What a thread's reduction of one row of sums works in.
struct RowScratch {
    std::vector<std::uint32_t> sums;
    std::vector<int> ties;
    BoxTieProducts products;
    BoxTieSettler settler;
};

// The quotients of rows of `values` sums down one run each, by the run's
// length: the runs down have one or two lengths.
class DownQuotients {
public:
    explicit DownQuotients(int values) : values_(values) {}
    const RunQuotients& of(const BoxRun& run) {
        for (const auto& known : known_) {
            if (known.first == run.count) return known.second;
        }
        known_.emplace_back(run.count, RunQuotients(run, values_));
        return known_.back().second;
    }

private:
    int values_;
    std::deque<std::pair<int, RunQuotients>> known_;
};

// Rows [first, end) of `in` reduced across to `runs.size()` pixels, row y
// into out.row(y - out_first).
void reduce_across(const SourceRows& in, const std::vector<BoxRun>& runs, const RunQuotients& quotients,
                   const TargetRows& out, int first, int end, int out_first, BoxKernel kernel, RowScratch& scratch) {
    const int channels = in.channels;
    const int run_count = static_cast<int>(runs.size());
    scratch.sums.resize(runs.size() * static_cast<std::size_t>(channels));
    for (int y = first; y < end; ++y) {
        const std::uint8_t* row = in.row(y);
        std::uint8_t* target = out.row(y - out_first);
        // The sums ask for the next row, run by run, while they add this one.
        const std::uint8_t* next = y + 1 < in.height ? in.row(y + 1) : nullptr;
        sum_box_runs(row, runs.data(), run_count, channels, scratch.sums.data(), kernel, next);
        quotients.divide(scratch.sums.data(), target, scratch.ties, kernel);
        for (const int j : scratch.ties) {
            const BoxRun& run = runs[static_cast<std::size_t>(j / channels)];
            scratch.settler.add(BoxTie{run.count, scratch.products.of(run.weight),
                                       row + run.first * channels + j % channels, channels, target + j});
        }
    }
    scratch.settler.settle();
}

// Rows [run.first, run.first + run.count) of `in` reduced down to one row.
void reduce_down_run(const SourceRows& in, const BoxRun& run, const RunQuotients& quotients, std::uint8_t* target,
                     BoxKernel kernel, RowScratch& scratch) {
    const int values = in.width * in.channels;
    scratch.sums.resize(static_cast<std::size_t>(values));
    sum_box_columns(in.row(run.first), in.pitch, run.count, values, scratch.sums.data(), kernel);
    quotients.divide(scratch.sums.data(), target, scratch.ties, kernel);
    for (const int j : scratch.ties) {
        scratch.settler.add(
            BoxTie{run.count, scratch.products.of(run.weight), in.row(run.first) + j, in.pitch, target + j});
    }
    scratch.settler.settle();
}

// `in` reduced down to `runs.size()` rows.
void reduce_down(const SourceRows& in, const std::vector<BoxRun>& runs, const TargetRows& out, BoxKernel kernel) {
    DownQuotients quotients(in.width * in.channels);
    RowScratch scratch;
    for (int v = 0; v < static_cast<int>(runs.size()); ++v) {
        const BoxRun& run = runs[static_cast<std::size_t>(v)];
        reduce_down_run(in, run, quotients.of(run), out.row(v), kernel, scratch);
    }
}

// Across, then down, output rows [first, end): the rows of each run down
// reduced across into a band of their own (rounded to 8 bits, as FreeImage's
// first pass leaves them), which is then reduced down while it is still in
// the cache.
void reduce_across_then_down(const SourceRows& in, const std::vector<BoxRun>& across_runs,
                             const std::vector<BoxRun>& down_runs, const TargetRows& out, int first, int end,
                             BoxKernel kernel) {
    const int channels = in.channels;
    const int values = out.width * channels;
    int band_rows = 0;
    for (const BoxRun& run : down_runs) band_rows = std::max(band_rows, run.count);
    std::vector<std::uint8_t> band(static_cast<std::size_t>(values) * static_cast<std::size_t>(band_rows));
    const RunQuotients across_quotients(across_runs, channels);
    DownQuotients down_quotients(values);
    RowScratch scratch;
    for (int v = first; v < end; ++v) {
        const BoxRun& run = down_runs[static_cast<std::size_t>(v)];
        const TargetRows band_out{band.data(), values, out.width, run.count, channels};
        reduce_across(in, across_runs, across_quotients, band_out, run.first, run.first + run.count, run.first, kernel,
                      scratch);
        const SourceRows band_in{band.data(), values, out.width, run.count, channels};
        const BoxRun band_run{0, run.count, run.weight, run.reciprocal};
        reduce_down_run(band_in, band_run, down_quotients.of(run), out.row(v), kernel, scratch);
    }
}

// Splits `work(first, end)` over [0, count) between two threads for big
// selections when allowed.
template <typename Work>
void in_parallel(const SourceRows& in, int count, int max_threads, Work work) {
    const std::size_t bytes = static_cast<std::size_t>(in.width) * in.channels * in.height;
    if (max_threads < 2 || bytes < bytes_worth_a_second_thread || count < 2) {
        work(0, count);
        return;
    }
    const int middle = count / 2;
    ParallelJob upper([&] { work(middle, count); });
    work(0, middle);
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
    if (across && down && width <= selection_width) {
        // FreeImage's order: across first unless that would enlarge, with
        // the values rounded to 8 bits in between.
        const std::vector<BoxRun> across_runs = box_runs(selection_width, width);
        const std::vector<BoxRun> down_runs = box_runs(selection_height, height);
        in_parallel(in, height, max_threads, [&](int first, int end) {
            reduce_across_then_down(in, across_runs, down_runs, out, first, end, kernel);
        });
    } else if (across && down) {
        const std::ptrdiff_t between_pitch = static_cast<std::ptrdiff_t>(selection_width) * channels;
        std::vector<std::uint8_t> between(static_cast<std::size_t>(between_pitch) * height);
        const TargetRows middle{between.data(), between_pitch, selection_width, height, channels};
        const SourceRows middle_in{between.data(), between_pitch, selection_width, height, channels};
        reduce_down(in, box_runs(selection_height, height), middle, kernel);
        const std::vector<BoxRun> across_runs = box_runs(selection_width, width);
        RowScratch scratch;
        reduce_across(middle_in, across_runs, RunQuotients(across_runs, channels), out, 0, height, 0, kernel, scratch);
    } else if (across) {
        const std::vector<BoxRun> across_runs = box_runs(selection_width, width);
        const RunQuotients quotients(across_runs, channels);
        in_parallel(in, in.height, max_threads, [&](int first, int end) {
            RowScratch scratch;
            reduce_across(in, across_runs, quotients, out, first, end, 0, kernel, scratch);
        });
    } else {
        reduce_down(in, box_runs(selection_height, height), out, kernel);
    }

    FreeImage_CloneMetadata(target.get(), source);
    return target;
}

}  // namespace core
