#pragma once

// What the benchmarks share: clocks, the selections they time and documents
// on copies of the bench pictures.

#include <FreeImage.h>

#include <chrono>

#include "base/geometry.h"
#include "editor/image_document.h"

namespace bench {

using Clock = std::chrono::steady_clock;

// Wall time since `start`.
double milliseconds_since(Clock::time_point start);
// Processor time of this thread: for work on one thread it leaves out the
// time other processes held the processor, which on a shared 2-core machine
// is most of the spread between runs.
double thread_cpu_milliseconds();
// Processor time of the whole process (user and system, all threads).
double process_cpu_milliseconds();

// The whole of `bitmap`, or its middle quarter (half its width and height, centred).
base::Rect whole_or_quarter(FIBITMAP* bitmap, bool quarter);
// `selection` as the document takes it, and the same a pixel narrower:
// selected in turn, every step rebuilds.
struct AlternateSelections {
    explicit AlternateSelections(const base::Rect& selection);
    // The next of the two, starting with the full one.
    const base::RectF& next();

    base::RectF selections[2];
    int next_index = 0;
};

// The size of FreeImage's 24-bit bitmap of a bench picture of `megapixels`, in MB.
double bitmap_megabytes(int megapixels);

// Opens `document` on a copy of `picture`, as a load would without the preview.
bool open_copy(editor::ImageDocument& document, FIBITMAP* picture);

}  // namespace bench
