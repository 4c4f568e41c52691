#pragma once

#include <cstdint>

#include "core/free_image_bitmap.h"

namespace bench {

// A 24-bit picture of `size` x `size` pixels that has what photographs have
// and plain gradients lack: a sky and hills of a few dominant hues, textured
// ground, lit round objects with shadows, small bright details and grain.
// Each seed gives another scene; the same seed the same bytes everywhere
// (integer noise, no library random numbers).
core::FreeImageBitmap photo_like_picture(int size, std::uint32_t seed);

}  // namespace bench
