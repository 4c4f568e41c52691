#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/picture_formats.h"
#include "core/files/file_bytes.h"

namespace core {

// FreeImage's name for a format of the table (base/picture_formats.h).
FREE_IMAGE_FORMAT free_image_format(base::PictureFormat format);

// The format a file name's extension promises, by the table: png -> FIF_PNG,
// jpg and jpeg -> FIF_JPEG, tga and targa -> FIF_TARGA, pcx -> FIF_PCX (any
// case, with or without the dot); FIF_UNKNOWN for anything else.
FREE_IMAGE_FORMAT format_named_by(const std::string& extension);

// True when the bytes are a file of `format` by their content. For PNG, JPEG
// and PCX that is FreeImage's own detection, which must name that format (so
// no decoder of another format ever sees the bytes; only the named format's
// check and those FreeImage tries before it run). Targa has no signature and
// FreeImage's guess mistakes some for PCX, so Targa files are recognised by a
// strict check of their header instead (core/targa_file.h).
bool content_is_format(const FileBytes& bytes, FREE_IMAGE_FORMAT format);

}  // namespace core
