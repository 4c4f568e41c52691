#pragma once

#include "core/picture/load_failure.h"
#include "core/picture/picture_bytes.h"
#include "core/result.h"

namespace core {

// A Targa or PCX file must be readable by the screen decoder too (the
// editor's, SDL_image 2.6), whose readers differ from FreeImage's. Rather than
// a full decode of its own into a surface of the whole picture, this follows
// the rules by which that decoder refuses a file, reading the header and the
// rows' coding as it would, with no pixel buffer:
// - Targa (given raw, core/targa_file.h): no interleaved rows, no right-to-
//   left rows, at most 256 colours in a colour map (its rows it never refuses);
// - PCX: 1 bit in 1 to 4 planes or 8 bits in 1 or 3 planes; the size and the
//   bytes per line as 16-bit signed numbers; 3 planes with lines at least the
//   width; every row's bytes there (uncoded) or their runs (any other coding;
//   a run's count carries over to the next row, and a run of 0 ends the
//   reading for good, as that decoder does).
// Damaged when it would refuse the file; any other format passes.
Result<Done, LoadFailure> check_screen_decoder_reads(const CheckedPicture& picture);

// True when FreeImage's bitmap does not show the picture as the screen
// decoder does, so that its preview still comes from that decoder: a
// colour-mapped Targa with an alpha map (the screen decoder makes one colour a
// key), and an uncoded PCX (FreeImage 3.18 skips a line's length after each
// uncoded line it reads).
bool preview_needs_screen_decoder(const CheckedPicture& picture);

}  // namespace core
