#include "bench_support.h"

#include <time.h>

#include <utility>

#include "bench_pictures.h"
#include "core/picture/load_picture.h"

namespace bench {

namespace {

constexpr double bytes_per_megabyte = 1024.0 * 1024.0;
constexpr int rgb_bytes = 3;
// FreeImage's rows start on 4-byte boundaries.
constexpr int row_alignment = 4;

double clock_milliseconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

float to_float(int value) { return static_cast<float>(value); }

}  // namespace

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double thread_cpu_milliseconds() { return clock_milliseconds(CLOCK_THREAD_CPUTIME_ID); }

double process_cpu_milliseconds() { return clock_milliseconds(CLOCK_PROCESS_CPUTIME_ID); }

base::Rect whole_or_quarter(FIBITMAP* bitmap, bool quarter) {
    const int width = static_cast<int>(FreeImage_GetWidth(bitmap));
    const int height = static_cast<int>(FreeImage_GetHeight(bitmap));
    if (!quarter) return {0, 0, width, height};
    return {width / 4, height / 4, width / 4 + width / 2, height / 4 + height / 2};
}

AlternateSelections::AlternateSelections(const base::Rect& s)
    : selections{{to_float(s.left), to_float(s.top), to_float(s.right), to_float(s.bottom)},
                 {to_float(s.left), to_float(s.top), to_float(s.right - 1), to_float(s.bottom)}} {}

const base::RectF& AlternateSelections::next() {
    const base::RectF& selection = selections[next_index];
    next_index = 1 - next_index;
    return selection;
}

double bitmap_megabytes(int megapixels) {
    const int row_bytes = (picture_width(megapixels) * rgb_bytes + row_alignment - 1) / row_alignment * row_alignment;
    return row_bytes * static_cast<double>(picture_height(megapixels)) / bytes_per_megabyte;
}

bool open_copy(editor::ImageDocument& document, FIBITMAP* picture) {
    core::LoadedPicture copy;
    copy.bitmap.reset(FreeImage_Clone(picture));
    return document.open(std::move(copy));
}

}  // namespace bench
