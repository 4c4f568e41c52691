#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/file_bytes.h"
#include "core/picture/load_failure.h"
#include "core/result.h"

namespace core {

// The fields of a Targa header that say where the pixels are and how they
// are stored.
struct TargaHeader {
    unsigned image_type = 0;  // 1, 2, 3 raw; 9, 10, 11 run-length coded
    int width = 0;
    int height = 0;
    int bytes_per_pixel = 0;    // 1 to 4
    std::size_t pixels_at = 0;  // offset of the first pixel byte
    bool run_length_coded() const { return image_type >= 9; }
};

// The header of a Targa file both decoders read: colour-mapped (8-bit
// indices into a 15/16/24/32-bit map), true-colour (15/16/24/32-bit) or grey
// (8-bit), raw or run-length coded, at least 1 x 1, with its id and colour
// map inside the file. Anything else is unsupported_format: a Targa file has
// no signature, so this check is what tells one from other bytes.
Result<TargaHeader, LoadFailure> read_targa_header(const FileBytes& bytes);

// The Targa file as the decoders are given it. A raw file comes back as it
// is once it holds all its pixels. A run-length coded one is expanded here to
// its raw form (same header, id and colour map; footer dropped), because
// FreeImage's reader of coded files sizes its read cache from the file's
// length and reads past it or yields wrong pixels on valid files. Before
// anything is allocated, the file must be long enough for the picture at the
// coding's best ratio: 128 pixels from one packet of 1 + bytes_per_pixel
// bytes. Damaged when that fails, when the packets end before the picture
// does, or when the raw pixels do not fit.
Result<FileBytes, LoadFailure> raw_targa(FileBytes bytes);

// The fewest bytes of run-length coded data that can hold `pixels` pixels.
long long min_targa_coded_bytes(long long pixels, int bytes_per_pixel);

}  // namespace core
