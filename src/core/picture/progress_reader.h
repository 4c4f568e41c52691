#pragma once

#include <FreeImage.h>

#include "core/files/file_bytes.h"
#include "core/free_image_bitmap.h"
#include "core/picture/load_progress.h"

namespace core {

// FreeImage's decode of `bytes` as `format` with its default flags, as
// FreeImage_LoadFromMemory does it, but read through I/O callbacks that tell
// `progress` how many bytes were read so far (of all of them) and read
// nothing more once it is cancelled, so that the decoder gives up at its next
// read. Null when the decode fails or was cancelled.
FreeImageBitmap load_reporting_reads(FREE_IMAGE_FORMAT format, const FileBytes& bytes, LoadProgress& progress);

}  // namespace core
