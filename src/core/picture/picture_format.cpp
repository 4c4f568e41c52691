#include "core/picture/picture_format.h"

#include <memory>

#include "core/free_image_memory.h"
#include "core/picture/targa_file.h"

namespace core {

FREE_IMAGE_FORMAT free_image_format(base::PictureFormat format) {
    switch (format) {
    case base::PictureFormat::png: return FIF_PNG;
    case base::PictureFormat::jpeg: return FIF_JPEG;
    case base::PictureFormat::targa: return FIF_TARGA;
    case base::PictureFormat::pcx: return FIF_PCX;
    }
    return FIF_UNKNOWN;
}

FREE_IMAGE_FORMAT format_named_by(const std::string& extension) {
    const auto format = base::picture_format_named_by(extension);
    return format ? free_image_format(*format) : FIF_UNKNOWN;
}

bool content_is_format(const FileBytes& bytes, FREE_IMAGE_FORMAT format) {
    if (format == FIF_TARGA) return read_targa_header(bytes).ok();
    if (format != FIF_PNG && format != FIF_JPEG && format != FIF_PCX) return false;
    const FreeImageMemory memory = open_free_image_memory(bytes);
    if (!memory) return false;
    // The named format's check first: content it refuses never reaches the
    // checks of the formats FreeImage tries after it (camera raw and others).
    if (!FreeImage_ValidateFromMemory(format, memory.get())) return false;
    FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
    return FreeImage_GetFileTypeFromMemory(memory.get(), 0) == format;
}

}  // namespace core
