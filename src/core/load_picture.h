#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_bytes.h"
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

// Reads the picture at `path`: the file is read once (core/read_picture_file.h)
// and its bytes go to load_picture_from_memory with the name's extension.
Result<LoadedPicture, LoadFailure> load_picture(const std::string& path, PreviewDecode preview);

// Decodes a picture file's bytes as the format `extension` names (png, jpg,
// jpeg, tga, targa, pcx; any case). The bytes are checked before any decoder
// runs (core/picture_bytes.h: format, size budget, layout). FreeImage then
// decodes them for the pixel work; with PreviewDecode::reduce_for_preview the
// screen decoder decodes the same bytes as well, on a second thread, and both
// must succeed with the header's size, else the file is damaged.
Result<LoadedPicture, LoadFailure> load_picture_from_memory(FileBytes bytes,
                                                            const std::string& extension, PreviewDecode preview);

}  // namespace core
