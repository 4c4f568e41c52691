#pragma once

#include <cstdint>
#include <vector>

#include "core/load_failure.h"
#include "core/result.h"

namespace core {

// Walks a JPEG file's markers up to its frame header (SOF) and checks the
// file is long enough for width x height. With Huffman coding every 8 x 8
// block of every component costs at least one bit (its DC difference), so a
// file shorter than one byte per 8 blocks cannot hold the picture; libjpeg
// would fill in the rest and still allocate it all. Arithmetic coding has no
// useful bound and is left to the pixel budget. Damaged when no frame header
// comes before the image data, a marker runs past the end, or the frame's
// size is not width x height.
Result<Done, LoadFailure> check_jpeg_layout(const std::vector<std::uint8_t>& bytes, long long width, long long height);

}  // namespace core
