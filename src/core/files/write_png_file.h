#pragma once

#include <FreeImage.h>

#include <string>

#include "core/files/temp_file.h"
#include "core/result.h"

namespace core {

// Why a file could not be written.
struct WriteError {
    enum class Kind { system, encoder } kind = Kind::system;
    // The system's error number (Kind::system).
    int error_number = 0;
};

// Writes `bitmap`, enlarged `factor` times, as a PNG file at `path` (the
// bytes of encode_output_png) without ever leaving a half-written
// file there: the picture goes to a new file in the same folder first, is
// flushed to the disk, and then takes the name in one rename. On failure
// nothing at `path` changes and the temporary file is gone. An 8-bit indexed
// bitmap with `palette_entries` > 0 is the palette step's result, written
// with only its first `palette_entries` palette colours. The file is encoded in memory and written in one go. With
// FolderFlush::by_caller the caller flushes the folder after its last file.
Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path, int palette_entries = 0,
                                        FolderFlush flush = FolderFlush::now, int factor = 1);

}  // namespace core
