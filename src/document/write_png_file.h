#pragma once

#include <FreeImage.h>

#include <string>

namespace document {

// Writes `bitmap` as a PNG file at `path` without ever leaving a half-written
// file there: the picture goes to a new file in the same folder first, which
// then takes the name in one rename. On failure nothing at `path` changes,
// the temporary file is gone and `error` says why; returns false.
bool write_png_file(FIBITMAP* bitmap, const std::string& path, std::string& error);

}  // namespace document
