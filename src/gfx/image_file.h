#pragma once

#include <string>

#include "gfx/pixel_buffer.h"

namespace gfx {

// True when the file name ends in one of the extensions the screen decoder
// reads: png, jpg, jpeg, tga, targa, pcx (any case).
bool has_screen_decoder_extension(const std::string& path);

// Decodes a picture file for the screen. The decoder is chosen by the file
// name's extension only (a PNG named .jpg fails). Returns an empty buffer on
// any failure; never throws. Top row first; the format is whichever of
// PixelFormat's formats the decoder produced (no full-size conversion pass
// for RGB and RGBA pictures).
PixelBuffer decode_image_file(const std::string& path);

}  // namespace gfx
