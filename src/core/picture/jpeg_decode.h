#pragma once

#include "core/files/file_bytes.h"
#include "core/free_image_bitmap.h"
#include "core/picture/load_progress.h"
#include "base/pixel_buffer.h"

namespace core {

// What decode_jpeg made of a file's bytes.
struct JpegDecode {
    enum class Outcome {
        decoded,
        // A CMYK or YCCK picture: FreeImage converts those to RGB its own way,
        // so they are left to it.
        left_to_free_image,
        // libjpeg gave up, or the picture is not the header's size.
        failed,
        // The caller's LoadProgress was cancelled before the last row.
        cancelled,
    } outcome = Outcome::failed;
    FreeImageBitmap bitmap;
    // The bitmap reduced by blocks of preview_factor (reduce_by_blocks, BGR),
    // summed row by row as the rows came; empty when no preview was asked
    // for and for a grey picture.
    base::PixelBuffer preview;
    // The data ended before the picture did; libjpeg filled in the rest.
    bool cut_short = false;
};

// FreeImage's JPEG decode (FreeImage_LoadFromMemory with its default flags),
// done here with libjpeg-turbo itself so that the caller has the pixels once
// and can make the preview from them: the same settings (the fast integer
// DCT, no fancy upsampling), the same bitmap (24-bit BGR, or 8-bit with a
// grey palette for a grey picture), byte for byte, and the same tolerance of
// unknown markers. What FreeImage keeps beside the pixels (resolution,
// comments, Exif, XMP, IPTC, the ICC profile), which the outputs carry on,
// comes from FreeImage's own header-only load. `width` x `height` is what the
// header check read; a `preview_factor` of 1 or more asks for the preview too.
// A `progress` hears of each row decoded (of `height`) and stops the decode
// at the next row when it is cancelled.
JpegDecode decode_jpeg(const FileBytes& bytes, int width, int height, int preview_factor,
                       LoadProgress* progress = nullptr);

}  // namespace core
