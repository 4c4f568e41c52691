#include "core/files/write_png_file.h"

#include <cstdint>
#include <vector>

#include "base/paths.h"
#include "core/files/output_png.h"

namespace core {

PendingPngFile::PendingPngFile(FIBITMAP* bitmap, const std::string& path, int palette_entries, int factor)
    : path_(path) {
    const auto fail = [this](WriteError error) {
        error_ = error;
        failed_ = true;
        temp_.reset();
    };
    temp_ = std::make_unique<TempFile>(base::folder_of(path));
    if (temp_->error() != 0) {
        fail({WriteError::Kind::system, temp_->error()});
        return;
    }
    std::vector<std::uint8_t> png;
    if (!encode_output_png(bitmap, factor, palette_entries, png)) {
        fail({WriteError::Kind::encoder, 0});
        return;
    }
    if (const int failure = temp_->write(png.data(), png.size())) {
        fail({WriteError::Kind::system, failure});
        return;
    }
    temp_->start_flush();
}

Result<Done, WriteError> PendingPngFile::finish(FolderFlush flush) {
    if (failed_) return error_;
    const auto system_error = [](int error_number) { return WriteError{WriteError::Kind::system, error_number}; };
    if (const int failure = temp_->flush_and_close()) return system_error(failure);
    if (const int failure = temp_->move_to(path_, flush)) return system_error(failure);
    return Done{};
}

Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path, int palette_entries,
                                        FolderFlush flush, int factor) {
    PendingPngFile file(bitmap, path, palette_entries, factor);
    return file.finish(flush);
}

}  // namespace core
