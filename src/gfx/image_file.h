#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/pixel_buffer.h"

namespace gfx {

// True when the file name ends in one of the extensions of the picture table
// (base/picture_formats.h: png, jpg, jpeg, tga, targa, pcx; any case).
bool has_screen_decoder_extension(const std::string& path);

// Decodes a picture file for the screen. The decoder is chosen by the file
// name's extension only (a PNG named .jpg fails). Returns an empty buffer on
// any failure; never throws. Top row first; the format is whichever of
// PixelFormat's formats the decoder produced (no full-size conversion pass
// for RGB and RGBA pictures).
base::PixelBuffer decode_image_file(const std::string& path);

// The same decode from bytes in memory: `extension` ("png", ".JPG", ...)
// chooses the decoder as the name's extension does above. The bytes are only
// read, and must outlive the call (the result does not point into them).
// Once `stopped` says true (it is asked at each read), the decoder reads
// nothing more and gives up, with an empty buffer.
base::PixelBuffer decode_image_memory(const std::uint8_t* bytes, std::size_t size, const std::string& extension,
                                      const std::function<bool()>& stopped = {});

}  // namespace gfx
