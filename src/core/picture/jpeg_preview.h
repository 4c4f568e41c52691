#pragma once

#include <cstddef>
#include <cstdint>

#include "base/pixel_buffer.h"

namespace core {

// The largest scale libjpeg can decode at (1/8, 1/4, 1/2, 1/1: the
// denominator) whose pixels are each no bigger than `factor` x `factor`
// pixels of the picture.
int jpeg_scale_for(int factor);

// A JPEG decoded straight from its bytes at 1/`scale` of its size (1, 2, 4
// or 8): libjpeg-turbo's scaled decoding, which leaves out the fine detail in
// the DCT domain instead of making every pixel first. RGBA pixels,
// ceil(width / scale) x ceil(height / scale), each about the mean of the
// scale x scale pixels it stands for. Empty when libjpeg refuses the bytes,
// cannot give RGB (CMYK and YCCK pictures) or reads another size than
// `width` x `height` from the header. A file cut short is decoded as far as
// it goes, the rest grey, as libjpeg does.
base::PixelBuffer decode_jpeg_scaled(const std::uint8_t* bytes, std::size_t size, int width, int height, int scale);

}  // namespace core
