#pragma once

#include <cstdint>
#include <vector>

#include "core/load_failure.h"
#include "core/result.h"

namespace core {

// Walks a JPEG file's markers up to its frame header (SOF) and checks the
// file is long enough for width x height. With Huffman coding every 8 x 8
// block costs at least one bit, and a component subsampled 4 times each way
// has one block for 32 x 32 pixels, so a file shorter than one byte per
// 8 x 32 x 32 pixels cannot hold the picture (libjpeg would fill the rest
// and allocate it all). Arithmetic coding has no useful bound and is left to
// the pixel budget. Damaged when no frame header comes before the image
// data, a marker runs past the end, or the frame's size is not width x height.
Result<Done, LoadFailure> check_jpeg_layout(const std::vector<std::uint8_t>& bytes, long long width, long long height);

// Pixels that one byte of Huffman-coded data can stand for at most.
inline constexpr long long jpeg_max_pixels_per_byte = 8 * 32 * 32;

}  // namespace core
