// Reading a picture file: FreeImage's decode for the pixel work and, for the
// editor, the screen decoder's for the preview, at the same time.

#include "core/load_picture.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "core/file_access.h"
#include "core/output_rescale.h"
#include "core/parallel_job.h"
#include "core/pixelation.h"
#include "core/preview_fit.h"
#include "core/preview_reduction.h"
#include "gfx/image_file.h"

// The Debian build of FreeImage is a shared library that registers its
// plugins when it is loaded, so nothing has to call FreeImage_Initialise.

namespace core {

namespace {

struct FreeImageDecode {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    FreeImageBitmap bitmap;
    FreeImageBitmap whole_picture_output;
};

FreeImageDecode decode_with_free_image(const std::string& path) noexcept {
    FreeImageDecode decode;
    decode.format = free_image_file_type(path);
    if (decode.format == FIF_UNKNOWN) return decode;
    decode.bitmap.reset(free_image_load(decode.format, path, 0));
    if (!decode.bitmap) return decode;
    const int width = static_cast<int>(FreeImage_GetWidth(decode.bitmap.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(decode.bitmap.get()));
    decode.whole_picture_output = scale_selection(decode.bitmap.get(), gfx::Rect{0, 0, width, height},
                                                  Pixelation::initial_target_size,
                                                  Pixelation::initial_target_size);
    return decode;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A regular file that this process may open for reading.
bool is_readable_file(const std::string& path) {
    if (!is_regular_file(path)) return false;
    const std::unique_ptr<std::FILE, FileCloser> file(open_file(path, "rb"));
    return file != nullptr;
}

// The screen decode, reduced to what the preview needs; empty when the file
// could not be decoded.
gfx::PixelBuffer decode_preview_pixels(const std::string& path) {
    const gfx::PixelBuffer full_size = gfx::decode_image_file(path);
    if (full_size.is_empty()) return full_size;
    const PreviewFit fit = fit_preview(full_size.width(), full_size.height());
    return reduce_for_preview(full_size, fit.rect.width(), fit.rect.height());
}

// Why a file that a decoder refused cannot be shown: content that is no
// picture FreeImage knows, or not the format the name promises, is
// unsupported; a file in the right format that still fails is damaged.
LoadFailure decode_failure(const std::string& path, FREE_IMAGE_FORMAT format) {
    if (format == FIF_UNKNOWN || format != FreeImage_GetFIFFromFilename(path.c_str())) {
        return {LoadFailureKind::unsupported_format};
    }
    return {LoadFailureKind::damaged};
}

}  // namespace

Result<LoadedPicture, LoadFailure> load_picture(const std::string& path, PreviewDecode preview) {
    if (!is_readable_file(path)) return LoadFailure{LoadFailureKind::unreadable};
    if (!gfx::has_screen_decoder_extension(path)) return LoadFailure{LoadFailureKind::unsupported_format};

    FreeImageDecode decode;
    LoadedPicture loaded;
    if (preview == PreviewDecode::reduce_for_preview) {
        ParallelJob free_image_job([&decode, &path] { decode = decode_with_free_image(path); });
        loaded.preview = decode_preview_pixels(path);
    } else {
        decode = decode_with_free_image(path);
    }
    const bool preview_failed = preview == PreviewDecode::reduce_for_preview && loaded.preview.is_empty();
    if (preview_failed || !decode.bitmap) return decode_failure(path, decode.format);

    loaded.bitmap = std::move(decode.bitmap);
    loaded.whole_picture_output = std::move(decode.whole_picture_output);
    return loaded;
}

}  // namespace core
