#include "core/picture/jpeg_decode.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/free_image_memory.h"
#include "core/reduction/block_reducer.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace core {

namespace {

constexpr int grey_levels = 256;

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the decode's setjmp. As FreeImage's loader does, an
// unknown marker is let through. Warnings are not printed; the one that says
// the data ended early is remembered.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool data_ended_early = false;
};

void give_up(j_common_ptr info) {
    if (info->err->msg_code == JERR_UNKNOWN_MARKER) return;
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void note_warning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<ErrorManager*>(info->err)->data_ended_early = true;
    }
}

// Everything the decode touches after its setjmp lives here, on the heap, so
// that a jump back leaves no automatic object in an unknown state.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    bool created = false;
    JpegDecode result;
    // The preview's sums, which take each row while it is still in the cache.
    std::unique_ptr<BlockReducer> preview;
    ~Decoder() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

void run(Decoder& decoder, const std::uint8_t* bytes, std::size_t size, int width, int height, int preview_factor) {
    jpeg_decompress_struct& info = decoder.info;
    JpegDecode& result = decoder.result;
    info.err = jpeg_std_error(&decoder.errors.manager);
    decoder.errors.manager.error_exit = give_up;
    decoder.errors.manager.emit_message = note_warning;
    if (setjmp(decoder.errors.jump) != 0) {
        result.outcome = JpegDecode::Outcome::failed;
        result.bitmap.reset();
        return;
    }
    jpeg_create_decompress(&info);
    decoder.created = true;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        result.outcome = JpegDecode::Outcome::left_to_free_image;
        return;
    }
    // FreeImage's defaults (its flag JPEG_ACCURATE unset).
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    // FreeImage's byte order straight from libjpeg-turbo, instead of RGB
    // swapped afterwards: the same bytes.
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    if (!grey) info.out_color_space = FI_RGBA_RED == 2 ? JCS_EXT_BGR : JCS_RGB;
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height ||
        (info.output_components != 1 && info.output_components != 3)) {
        return;
    }
    // In a big buffer, which may be the memory an earlier picture left.
    result.bitmap = allocate_bitmap_in_big_buffer(width, height, 8 * info.output_components);
    if (!result.bitmap) return;
    if (info.output_components == 1) {
        RGBQUAD* palette = FreeImage_GetPalette(result.bitmap.get());
        for (int i = 0; i < grey_levels; ++i) {
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
        }
    }
    std::unique_ptr<BlockReducer>& preview = decoder.preview;
    if (preview_factor > 0 && info.output_components == 3) {
        preview = std::make_unique<BlockReducer>(width, height, preview_factor, base::PixelFormat::bgr24);
    }
    // FreeImage keeps rows bottom-up.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = FreeImage_GetScanLine(result.bitmap.get(), height - 1 - static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
        if (preview) preview->add_row(row);
    }
    jpeg_finish_decompress(&info);
    if (preview) result.preview = preview->take();
    result.cut_short = decoder.errors.data_ended_early;
    result.outcome = JpegDecode::Outcome::decoded;
}

// Gives `target` what FreeImage's loader keeps beside the pixels, read by its
// header-only load of the same bytes; false when that load fails.
bool copy_what_free_image_keeps(const FileBytes& bytes, FIBITMAP* target) {
    const FreeImageMemory memory = open_free_image_memory(bytes);
    if (!memory) return false;
    const FreeImageBitmap header(FreeImage_LoadFromMemory(FIF_JPEG, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header) return false;
    // Resolution and every metadata model.
    FreeImage_CloneMetadata(target, header.get());
    const FIICCPROFILE* profile = FreeImage_GetICCProfile(header.get());
    if (profile != nullptr && profile->data != nullptr && profile->size > 0) {
        FIICCPROFILE* copy = FreeImage_CreateICCProfile(target, profile->data, static_cast<long>(profile->size));
        if (copy == nullptr) return false;
        copy->flags = profile->flags;
    }
    return true;
}

}  // namespace

JpegDecode decode_jpeg(const FileBytes& bytes, int width, int height, int preview_factor) {
    const auto decoder = std::make_unique<Decoder>();
    run(*decoder, bytes.data(), bytes.size(), width, height, preview_factor);
    JpegDecode& result = decoder->result;
    if (result.outcome == JpegDecode::Outcome::decoded && !copy_what_free_image_keeps(bytes, result.bitmap.get())) {
        result.outcome = JpegDecode::Outcome::failed;
    }
    if (result.outcome != JpegDecode::Outcome::decoded) {
        result.bitmap.reset();
        result.preview = {};
    }
    return std::move(result);
}

}  // namespace core
