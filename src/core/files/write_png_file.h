#pragma once

#include <FreeImage.h>

#include <memory>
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

// A PNG file on its way to its name, never half-written there: `bitmap`,
// enlarged `factor` times (the bytes of encode_output_png; an 8-bit bitmap
// with `palette_entries` > 0 is the palette step's result, written with only
// its first `palette_entries` palette colours), is encoded in memory and
// written in one go to a new file in the same folder, whose flush to the disk
// starts at once. finish() waits for the flush and gives it the name in one
// rename, so that several files' flushes overlap when all are started before
// the first is finished. Until then, and on every failure, nothing at `path`
// changes; the temporary file is gone on destruction unless it took its name.
class PendingPngFile {
public:
    PendingPngFile(FIBITMAP* bitmap, const std::string& path, int palette_entries = 0, int factor = 1);
    PendingPngFile(const PendingPngFile&) = delete;
    PendingPngFile& operator=(const PendingPngFile&) = delete;

    // With FolderFlush::by_caller the caller flushes the folder after its
    // last file. Call once.
    Result<Done, WriteError> finish(FolderFlush flush = FolderFlush::now);

private:
    std::string path_;
    std::unique_ptr<TempFile> temp_;
    WriteError error_;
    bool failed_ = false;
};

// One PendingPngFile, finished at once.
Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path, int palette_entries = 0,
                                        FolderFlush flush = FolderFlush::now, int factor = 1);

}  // namespace core
