#include "core/files/write_png_file.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/paths.h"
#include "core/files/output_png.h"
#include "core/files/temp_file.h"

namespace core {

Result<Done, WriteError> write_png_file(FIBITMAP* bitmap, const std::string& path, int palette_entries,
                                        FolderFlush flush, int factor) {
    const auto system_error = [](int error_number) { return WriteError{WriteError::Kind::system, error_number}; };
    TempFile temp(base::folder_of(path));
    if (temp.error() != 0) return system_error(temp.error());

    std::vector<std::uint8_t> png;
    const bool encoded = encode_output_png(bitmap, factor, palette_entries, png);
    if (!encoded) return WriteError{WriteError::Kind::encoder, 0};
    if (const int failure = temp.write(png.data(), png.size())) return system_error(failure);
    if (const int failure = temp.flush_and_close()) return system_error(failure);
    if (const int failure = temp.move_to(path, flush)) return system_error(failure);
    return Done{};
}

}  // namespace core
