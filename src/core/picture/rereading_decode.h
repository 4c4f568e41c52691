#pragma once

#include <FreeImage.h>

#include "core/files/file_bytes.h"
#include "core/free_image_bitmap.h"
#include "core/picture/file_rereader.h"

namespace core {

// FreeImage's decode of a file's bytes (FreeImage_LoadFromMemory's reads and
// seeks, byte for byte) with the bytes given back to the system first, so
// that a load holds little more than the bitmap instead of the file and the
// bitmap whole (FreeImage fills the whole bitmap with zeros before it reads a
// pixel). What was checked in `bytes` is remembered by `again`, which then
// reads the file again piece by piece, at most two pieces in memory at a
// time. `bytes` is empty afterwards. Null when FreeImage fails or the file no
// longer holds the checked bytes.
FreeImageBitmap decode_rereading(FileBytes& bytes, FREE_IMAGE_FORMAT format, FileRereader& again);

}  // namespace core
