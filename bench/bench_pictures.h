#pragma once

#include <FreeImage.h>

#include <string>

namespace bench {

enum class PictureKind {
    jpeg,      // 24-bit RGB
    rgba_png,  // 32-bit with alpha
};

// A generated test picture of about `megapixels` million pixels (3:2 or 4:3),
// written once per run into a temporary folder that is removed at exit.
// Returns its path.
std::string bench_picture(int megapixels, PictureKind kind);

// The build tree's bench-pictures folder (made if missing), where pictures
// are kept for later runs.
std::string bench_cache_folder();

// A JPEG of about `megapixels` million pixels, one of several that differ in
// their grain (`variant`), kept in the build tree's bench-pictures folder so
// later runs reuse it. Returns its path.
std::string cached_jpeg_picture(int megapixels, int variant);

// The same for a picture of `width` x `height`.
std::string cached_jpeg_picture_sized(int width, int height, int variant);

// FreeImage's full-size decode of bench_picture(megapixels, kind), loaded
// once per run and kept.
FIBITMAP* picture_bitmap(int megapixels, PictureKind kind);

// Width and height used for a size.
int picture_width(int megapixels);
int picture_height(int megapixels);

}  // namespace bench
