#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_bytes.h"
#include "core/picture/file_rereader.h"
#include "core/picture/load_failure.h"
#include "core/result.h"

namespace core {

// The whole of a regular file, read once, so that every decoder sees the same
// bytes however the file changes meanwhile. Unreadable when it is missing, a
// folder or may not be opened; too_large (without a size) when it is longer
// than any picture within the pixel budget can be (core/picture_limits.h).
Result<FileBytes, LoadFailure> read_picture_file(const std::string& path);

// The same read, with the file kept open to be read again piece by piece
// (core/picture/file_rereader.h); `again` is null on Windows.
struct PictureFile {
    FileBytes bytes;
    std::unique_ptr<FileRereader> again;
};
Result<PictureFile, LoadFailure> read_picture_file_to_reread(const std::string& path);

}  // namespace core
