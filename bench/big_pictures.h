#pragma once

#include <string>

namespace bench {

// The very large pictures of the load rows, each written row by row (never
// whole in memory) into the build tree's bench-pictures folder once and kept
// for later runs.
enum class BigPicture {
    jpeg_200mp,       // 16000 x 12500, RGB
    png_200mp,        // 16000 x 12500, RGB
    grey_png_200mp,   // 16000 x 12500, 8-bit grey
    raw_targa_248mp,  // 20000 x 12400, 24-bit, uncoded
    pcx_248mp,        // 20000 x 12400, 24-bit (three planes), run-length coded
};

// The file's path, written first when it is not there yet.
std::string big_picture(BigPicture picture);

// The size of FreeImage's bitmap of the picture (24- or 8-bit rows padded to
// 4 bytes), in MB.
double big_picture_bitmap_megabytes(BigPicture picture);

// A short name for the summary lines: "JPEG", "grey PNG", ...
const char* big_picture_name(BigPicture picture);

}  // namespace bench
