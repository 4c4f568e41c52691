#pragma once

#include <FreeImage.h>

#include "core/free_image_bitmap.h"
#include "base/geometry.h"

namespace core {

// Output 0: the selection of `source` (picture coordinates, top-down, right and
// bottom exclusive) scaled to width x height with the box filter. Byte for byte
// what FreeImage_Copy of the selection followed by FreeImage_Rescale gives, but
// from our own integer reduction for 8-bit grey, 24- and 32-bit pictures
// (box_reduce), and elsewhere without copying the selection first where
// FreeImage can scale a part of a bitmap directly. Null when the bitmap cannot
// be made.
FreeImageBitmap scale_selection(FIBITMAP* source, const base::Rect& selection, int width, int height);

// Which filter scale_selection uses where box_reduce could: ours (always, in
// the program), or FreeImage_RescaleRect itself, which gives the same bytes
// more slowly; the benchmarks switch to it to compare both in one run.
enum class BoxFilter { ours, free_image };
void set_box_filter(BoxFilter filter);

// `bitmap` enlarged `factor` times across and down with the box filter, which
// repeats each pixel in a factor x factor block: byte for byte what
// FreeImage_Rescale gives. Null when FreeImage cannot make the bitmap.
FreeImageBitmap enlarge(FIBITMAP* bitmap, int factor);

// An 8-bit indexed bitmap (the palette step's result) enlarged `factor` times
// by repeating its indices, with its palette and transparency table kept
// (FreeImage_Rescale would turn it into true colour or grey levels). Null
// when FreeImage cannot make the bitmap.
FreeImageBitmap enlarge_indexed(FIBITMAP* bitmap, int factor);

// Output 0 enlarged `factor` times as the outputs are: enlarge_indexed() for
// the palette step's result (`indexed`), enlarge() otherwise.
FreeImageBitmap enlarge_output(FIBITMAP* output0, int factor, bool indexed);
// Whether FreeImage_RescaleRect may scale a part of this bitmap directly (it
// mishandles packed 1- and 4-bit rows and the non-standard pixel types).
bool can_scale_part_directly(FIBITMAP* bitmap);

// Whether enlarge() repeats the pixels itself for this bitmap.
bool can_repeat_pixels(FIBITMAP* bitmap);

}  // namespace core
