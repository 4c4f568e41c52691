#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <vector>

#include "core/files/file_bytes.h"
#include "core/picture/load_failure.h"
#include "core/result.h"

namespace core {

// A file's bytes that passed every check below, in the form both decoders
// are given, with the size its header gives.
struct CheckedPicture {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    FileBytes bytes;
    int width = 0;
    int height = 0;
    // False when `bytes` are not the file's own (a coded Targa expanded).
    bool as_read = true;
};

// What happens to a file's bytes before any decoder runs, in this order, so
// that the time and memory a load costs follow the file and not its header:
// 1. the content must be the format `format` (named by the extension), else
//    unsupported_format (core/picture_format.h);
// 2. FreeImage's header-only load gives width x height (damaged when it
//    fails; JPEG reads its frame header instead, core/jpeg_layout.h); more
//    than max_picture_pixels is too_large, with the size;
// 3. the format's own layout check: damaged when the file is cut, or too
//    short to hold that many pixels at its format's best compression
//    (core/png_layout.h, jpeg_layout.h, targa_file.h, pcx_layout.h).
//    Targa files come back expanded to their raw form.
Result<CheckedPicture, LoadFailure> check_picture_bytes(FileBytes bytes, FREE_IMAGE_FORMAT format);

}  // namespace core
