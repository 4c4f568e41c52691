#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/file_bytes.h"
#include "core/free_image_bitmap.h"
#include "core/picture/load_failure.h"
#include "core/result.h"
#include "base/pixel_buffer.h"

namespace core {

// A decoded picture, ready to become a Pixelation.
struct LoadedPicture {
    // FreeImage's decode: every pixel the outputs are made from.
    FreeImageBitmap bitmap;
    // The preview's pixels (see load_picture_from_memory), reduced by blocks to
    // at least the drawn preview's size; empty unless asked for.
    base::PixelBuffer preview;
    // Output 0 of the whole picture at the starting target size, made while the
    // other decoder was still busy; may be null.
    FreeImageBitmap whole_picture_output;
    // The file ended before the picture did (a JPEG cut short): the decoders
    // filled in the missing lower part with grey, and the picture loads.
    bool cut_short = false;
};

// The screen decoder, handed in from above (the editor passes the graphics
// layer's), so that the core links no graphics library: it decodes a picture
// file's bytes as the format `extension` names and returns an empty buffer on
// any failure. A null decoder means no preview is made.
using PreviewDecoder = base::PixelBuffer (*)(const std::uint8_t* bytes, std::size_t size, const std::string& extension);

// Reads the picture at `path`: the file is read once (core/read_picture_file.h)
// and its bytes go to load_picture_from_memory with the name's extension.
Result<LoadedPicture, LoadFailure> load_picture(const std::string& path, PreviewDecoder preview);

// Decodes a picture file's bytes as the format `extension` names
// (base/picture_formats.h: png, jpg, jpeg, tga, targa, pcx; any case). The bytes are checked before any decoder
// runs (core/picture/picture_bytes.h: format, size budget, layout). FreeImage then
// decodes them for the pixel work, giving the bytes' memory back as it reads
// them (core/picture/rereading_decode.h). With a `preview` decoder a preview is
// made too, from the one decode's bitmap (core/picture/bitmap_preview.h; a JPEG
// decoded by core/picture/jpeg_decode.h, byte for byte FreeImage's), and a
// Targa or PCX file must pass the screen decoder's rules
// (core/picture/screen_decoder_rules.h); CMYK JPEGs and the few Targa and PCX
// files FreeImage shows otherwise are decoded by the screen decoder too, on a
// second thread, for their preview.
// Every decode must succeed with the header's size, else the file is damaged.
Result<LoadedPicture, LoadFailure> load_picture_from_memory(FileBytes bytes, const std::string& extension,
                                                            PreviewDecoder preview);

}  // namespace core
