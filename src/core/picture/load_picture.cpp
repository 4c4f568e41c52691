// Reading a picture file: the file is read once and checked, then decoded
// once for the pixel work. The editor's preview is made from those pixels:
// a JPEG is decoded by libjpeg here exactly as FreeImage would (core/picture/
// jpeg_decode.h), a PNG, Targa or PCX by FreeImage, which from a file reads
// it again piece by piece once the checked bytes went back to the system
// (core/picture/rereading_decode.h). Targa and PCX
// files must be readable by the screen decoder too, whose readers differ:
// its rules are checked row by row first (core/picture/screen_decoder_rules.h).
// CMYK JPEGs and the few Targa and PCX files FreeImage shows otherwise are
// still decoded by the screen decoder too, on a second thread, for their
// preview.

#include "core/picture/load_picture.h"

#include <climits>
#include <utility>

#include "core/free_image_memory.h"
#include "core/reduction/output_rescale.h"
#include "core/parallel_job.h"
#include "core/picture/bitmap_preview.h"
#include "core/picture/rereading_decode.h"
#include "core/picture/decoder_warnings.h"
#include "core/picture/jpeg_decode.h"
#include "core/picture/picture_bytes.h"
#include "core/picture/picture_format.h"
#include "core/picture/picture_limits.h"
#include "core/pixelation.h"
#include "core/reduction/preview_fit.h"
#include "core/reduction/preview_reduction.h"
#include "core/picture/read_picture_file.h"
#include "core/picture/screen_decoder_rules.h"
#include "base/paths.h"

// The Debian build of FreeImage is a shared library that registers its
// plugins when it is loaded, so nothing has to call FreeImage_Initialise.

namespace core {

// The screen decoder takes its size as an int.
static_assert(max_picture_file_bytes <= INT_MAX, "a picture file must fit the screen decoder's sizes");

namespace {

struct FreeImageDecode {
    FreeImageBitmap bitmap;
    FreeImageBitmap whole_picture_output;
    bool cut_short = false;
};

// The whole picture's output 0, made while the other decoder may still be
// busy; the bitmap goes when it is not the header's size.
void finish_decode(FreeImageDecode& decode, const CheckedPicture& picture) {
    if (!decode.bitmap) return;
    const int width = static_cast<int>(FreeImage_GetWidth(decode.bitmap.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(decode.bitmap.get()));
    // Every decoder must give the picture the header promised.
    if (width != picture.width || height != picture.height) {
        decode.bitmap.reset();
        return;
    }
    decode.whole_picture_output = scale_selection(decode.bitmap.get(), base::Rect{0, 0, width, height},
                                                  Pixelation::initial_target_size, Pixelation::initial_target_size);
}

FreeImageDecode decode_with_free_image(const CheckedPicture& picture) noexcept {
    FreeImageDecode decode;
    const FreeImageMemory memory = open_free_image_memory(picture.bytes);
    if (!memory) return decode;
    const DecoderWarnings warnings;
    decode.bitmap.reset(FreeImage_LoadFromMemory(picture.format, memory.get(), 0));
    decode.cut_short = warnings.data_ended_early();
    finish_decode(decode, picture);
    return decode;
}

// The same decode when nothing else reads the bytes any more: they are given
// back first and FreeImage reads the file again piece by piece, where it can.
FreeImageDecode decode_with_free_image_alone(CheckedPicture& picture, FileRereader* again) noexcept {
    if (again == nullptr || !picture.as_read) return decode_with_free_image(picture);
    FreeImageDecode decode;
    const DecoderWarnings warnings;
    decode.bitmap = decode_rereading(picture.bytes, picture.format, *again);
    decode.cut_short = warnings.data_ended_early();
    finish_decode(decode, picture);
    return decode;
}

// A JPEG decoded once, as FreeImage would (core/picture/jpeg_decode.h), with
// its preview; false when it is left to FreeImage (CMYK) and nothing is set.
bool decode_with_libjpeg(const CheckedPicture& picture, FreeImageDecode& decode, base::PixelBuffer& preview) {
    const PreviewFit fit = fit_preview(picture.width, picture.height);
    const int factor = preview_reduction_factor(picture.width, picture.height, fit.rect.width(), fit.rect.height());
    JpegDecode jpeg = decode_jpeg(picture.bytes, picture.width, picture.height, factor);
    if (jpeg.outcome == JpegDecode::Outcome::left_to_free_image) return false;
    decode.bitmap = std::move(jpeg.bitmap);
    decode.cut_short = jpeg.cut_short;
    finish_decode(decode, picture);
    // A grey picture's comes from the bitmap, as a PNG's does.
    preview = jpeg.preview.is_empty() ? preview_from_bitmap(decode.bitmap.get()) : jpeg.preview;
    return true;
}

// The screen decode, reduced to what the preview needs; empty when the bytes
// could not be decoded or give another size than the header.
base::PixelBuffer decode_preview_pixels(const CheckedPicture& picture, const std::string& extension,
                                        PreviewDecoder decode) {
    const base::PixelBuffer full_size = decode(picture.bytes.data(), picture.bytes.size(), extension);
    if (full_size.is_empty()) return full_size;
    if (full_size.width() != picture.width || full_size.height() != picture.height) return {};
    const PreviewFit fit = fit_preview(full_size.width(), full_size.height());
    return reduce_for_preview(full_size, fit.rect.width(), fit.rect.height());
}

// The load of bytes read from a file that `again` (may be null) reads again.
Result<LoadedPicture, LoadFailure> load_read_picture(FileBytes bytes, const std::string& extension,
                                                     PreviewDecoder preview, FileRereader* again) {
    const FREE_IMAGE_FORMAT format = format_named_by(extension);
    if (format == FIF_UNKNOWN) return LoadFailure{LoadFailureKind::unsupported_format};
    if (static_cast<long long>(bytes.size()) > max_picture_file_bytes) return LoadFailure{LoadFailureKind::too_large};
    auto checked = check_picture_bytes(std::move(bytes), format);
    if (!checked) return checked.error();
    CheckedPicture& picture = checked.value();
    if (preview != nullptr) {
        const auto screen_decoder_reads = check_screen_decoder_reads(picture);
        if (!screen_decoder_reads) return screen_decoder_reads.error();
    }

    FreeImageDecode decode;
    LoadedPicture loaded;
    if (preview == nullptr) {
        decode = decode_with_free_image_alone(picture, again);
    } else if (picture.format == FIF_JPEG && decode_with_libjpeg(picture, decode, loaded.preview)) {
    } else if (picture.format != FIF_JPEG && !preview_needs_screen_decoder(picture)) {
        decode = decode_with_free_image_alone(picture, again);
        loaded.preview = preview_from_bitmap(decode.bitmap.get());
    } else {
        ParallelJob free_image_job([&decode, &picture] { decode = decode_with_free_image(picture); });
        loaded.preview = decode_preview_pixels(picture, extension, preview);
    }
    const bool preview_failed = preview != nullptr && loaded.preview.is_empty();
    if (preview_failed || !decode.bitmap) return LoadFailure{LoadFailureKind::damaged};

    loaded.bitmap = std::move(decode.bitmap);
    loaded.whole_picture_output = std::move(decode.whole_picture_output);
    loaded.cut_short = decode.cut_short;
    return loaded;
}

}  // namespace

Result<LoadedPicture, LoadFailure> load_picture_from_memory(FileBytes bytes, const std::string& extension,
                                                            PreviewDecoder preview) {
    return load_read_picture(std::move(bytes), extension, preview, nullptr);
}

Result<LoadedPicture, LoadFailure> load_picture(const std::string& path, PreviewDecoder preview) {
    auto file = read_picture_file_to_reread(path);
    if (!file) return file.error();
    return load_read_picture(std::move(file.value().bytes), base::file_extension(path), preview,
                             file.value().again.get());
}

}  // namespace core
