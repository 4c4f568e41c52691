#pragma once

#include <string>

#include "core/free_image_bitmap.h"
#include "core/load_failure.h"
#include "core/result.h"
#include "gfx/pixel_buffer.h"

namespace core {

// A decoded picture, ready to become a Pixelation.
struct LoadedPicture {
    // FreeImage's decode: every pixel the outputs are made from.
    FreeImageBitmap bitmap;
    // The screen decoder's pixels reduced for the preview; empty unless asked for.
    gfx::PixelBuffer preview;
    // Output 0 of the whole picture at the starting target size, made while the
    // other decoder was still busy; may be null.
    FreeImageBitmap whole_picture_output;
};

enum class PreviewDecode { skip, reduce_for_preview };

// Reads the picture at `path`. FreeImage decodes it for the pixel work; with
// PreviewDecode::reduce_for_preview the screen decoder (chosen by the name's
// extension) decodes it as well, on a second thread, and both must succeed.
// Only the extensions the screen decoder knows are accepted either way.
Result<LoadedPicture, LoadFailure> load_picture(const std::string& path, PreviewDecode preview);

}  // namespace core
