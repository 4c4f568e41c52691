#include "core/picture/picture_bytes.h"

#include <utility>

#include "core/free_image_bitmap.h"
#include "core/free_image_memory.h"
#include "core/picture/jpeg_layout.h"
#include "core/picture/pcx_layout.h"
#include "core/picture/picture_format.h"
#include "core/picture/picture_limits.h"
#include "core/picture/png_layout.h"
#include "core/picture/targa_file.h"

namespace core {

namespace {

struct HeaderSize {
    long long width = 0;
    long long height = 0;
};

// The size from FreeImage's header-only load, which allocates no pixels;
// for JPEG from the frame header (see core/jpeg_layout.h for why).
Result<HeaderSize, LoadFailure> header_size(const FileBytes& bytes, FREE_IMAGE_FORMAT format) {
    if (format == FIF_JPEG) {
        const auto frame = read_jpeg_frame(bytes);
        if (!frame) return frame.error();
        return HeaderSize{frame.value().width, frame.value().height};
    }
    const FreeImageMemory memory = open_free_image_memory(bytes);
    if (!memory || !FreeImage_FIFSupportsNoPixels(format)) return LoadFailure{LoadFailureKind::damaged};
    const FreeImageBitmap header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header) return LoadFailure{LoadFailureKind::damaged};
    const HeaderSize size{FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get())};
    if (size.width <= 0 || size.height <= 0) return LoadFailure{LoadFailureKind::damaged};
    return size;
}

Result<FileBytes, LoadFailure> check_layout(FileBytes bytes, FREE_IMAGE_FORMAT format, const HeaderSize& size) {
    Result<Done, LoadFailure> checked = LoadFailure{LoadFailureKind::unsupported_format};
    switch (format) {
    case FIF_PNG: checked = check_png_layout(bytes, size.width, size.height); break;
    case FIF_JPEG: checked = check_jpeg_layout(bytes, size.width, size.height); break;
    case FIF_PCX: checked = check_pcx_layout(bytes, size.width, size.height); break;
    case FIF_TARGA: {
        const auto header = read_targa_header(bytes);
        if (!header) return header.error();
        if (header.value().width != size.width || header.value().height != size.height) {
            return LoadFailure{LoadFailureKind::damaged};
        }
        return raw_targa(std::move(bytes));
    }
    default: break;
    }
    if (!checked) return checked.error();
    return bytes;
}

}  // namespace

Result<CheckedPicture, LoadFailure> check_picture_bytes(FileBytes bytes, FREE_IMAGE_FORMAT format) {
    if (!content_is_format(bytes, format)) return LoadFailure{LoadFailureKind::unsupported_format};
    const auto size = header_size(bytes, format);
    if (!size) return size.error();
    const HeaderSize& s = size.value();
    if (s.width > max_picture_pixels || s.height > max_picture_pixels || s.width * s.height > max_picture_pixels)
        return LoadFailure{LoadFailureKind::too_large, s.width, s.height};

    // A coded Targa comes back expanded (core/picture/targa_file.h).
    const auto targa = format == FIF_TARGA ? read_targa_header(bytes) : Result<TargaHeader, LoadFailure>(LoadFailure{});
    const bool expanded = targa && targa.value().run_length_coded();
    auto layout = check_layout(std::move(bytes), format, s);
    if (!layout) return layout.error();
    CheckedPicture picture;
    picture.as_read = !expanded;
    picture.format = format;
    picture.bytes = std::move(layout.value());
    picture.width = static_cast<int>(s.width);
    picture.height = static_cast<int>(s.height);
    return picture;
}

}  // namespace core
