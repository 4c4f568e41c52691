#include "core/picture/jpeg_preview.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace core {

namespace {

// The scales libjpeg decodes at in the DCT domain, largest reduction first.
constexpr int scale_denominators[] = {8, 4, 2};

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the decode's setjmp. Warnings (corrupt data, a file cut
// short) are left unprinted: the decode goes on as libjpeg decides.
struct ErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jump_back(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void stay_quiet(j_common_ptr, int) {}

// Everything the decode touches after its setjmp lives here, on the heap, so
// that a jump back leaves no automatic object in an unknown state.
struct ScaledDecode {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    bool created = false;
    base::PixelBuffer pixels;
    ~ScaledDecode() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

// False when libjpeg gave up (error_exit) or the picture is not what the
// header check promised.
bool run_decode(ScaledDecode& decode, const std::uint8_t* bytes, std::size_t size, int width, int height, int scale) {
    jpeg_decompress_struct& info = decode.info;
    info.err = jpeg_std_error(&decode.errors.manager);
    decode.errors.manager.error_exit = jump_back;
    decode.errors.manager.emit_message = stay_quiet;
    if (setjmp(decode.errors.jump) != 0) return false;
    jpeg_create_decompress(&info);
    decode.created = true;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (static_cast<int>(info.image_width) != width || static_cast<int>(info.image_height) != height) return false;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
    info.out_color_space = JCS_EXT_RGBA;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(scale);
    jpeg_start_decompress(&info);
    decode.pixels = base::PixelBuffer(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                      base::PixelFormat::rgba32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decode.pixels.row(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

int jpeg_scale_for(int factor) {
    for (const int denominator : scale_denominators) {
        if (denominator <= factor) return denominator;
    }
    return 1;
}

base::PixelBuffer decode_jpeg_scaled(const std::uint8_t* bytes, std::size_t size, int width, int height, int scale) {
    const auto decode = std::make_unique<ScaledDecode>();
    if (!run_decode(*decode, bytes, size, width, height, scale)) return {};
    return decode->pixels;
}

}  // namespace core
