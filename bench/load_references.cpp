/*
 * Decodes JPEG and PNG files straight through libjpeg and libpng, as yardsticks for load timings,
 * and provides a thread that spins to occupy a core. Both decoders first read the whole file into
 * memory, then size the caller's pixel buffer from the header and fill it row by row. The buffer
 * is only resized, so a caller that passes the same one again reuses its memory.
 */
#include "load_references.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace bench {

namespace {

// A file that cannot be opened gives an empty vector, not an error.
std::vector<unsigned char> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Read position within bytes it does not own; the vector must outlive the decode.
struct PngSource {
    const std::vector<unsigned char>* bytes;
    std::size_t at = 0;
};

void read_png_bytes(png_structp png, png_bytep out, png_size_t size) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error jumps back to the setjmp and does not return, so the copy below never reads past
    // the end. With 100 bytes and `at` at 96, a request for 8 is refused.
    if (source->at + size > source->bytes->size()) png_error(png, "the file ends early");
    std::copy_n(source->bytes->data() + source->at, size, out);
    source->at += size;
}

// Every row into `pixels`, which lives outside the caller's setjmp.
void read_png_rows(png_structp png, png_infop info, std::vector<unsigned char>& pixels) {
    png_read_info(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    pixels.resize(row_bytes * height);
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels.data() + row_bytes * y, nullptr);
    png_read_end(png, nullptr);
}

}  // namespace

bool decode_with_libjpeg(const std::string& path) {
    // Starts empty on every call, so the cost of allocating the pixels is part of this decode.
    std::vector<unsigned char> pixels;
    return decode_with_libjpeg_into(path, pixels);
}

bool decode_with_libjpeg_into(const std::string& path, std::vector<unsigned char>& pixels) {
    const std::vector<unsigned char> bytes = file_bytes(path);
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    // The output size and component count are settled by jpeg_start_decompress, so the buffer can
    // only be sized after it.
    const std::size_t row_bytes = static_cast<std::size_t>(info.output_width) * info.output_components;
    pixels.resize(row_bytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both picks the next row's place and
        // ends the loop.
        JSAMPROW row = pixels.data() + row_bytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
    return true;
}

bool decode_with_libpng_into(const std::string& path, std::vector<unsigned char>& pixels) {
    const std::vector<unsigned char> bytes = file_bytes(path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first passed; an error raised later by libpng returns here with another
    // value and takes the same clean-up path. `png` and `info` are set before it and not changed
    // after, so they still hold their values then.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    PngSource source{&bytes};
    png_set_read_fn(png, &source, read_png_bytes);
    read_png_rows(png, info, pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
    return true;
}

BusyCore::BusyCore()
    : thread_([this] {
          while (!stop_.load(std::memory_order_relaxed)) {
          }
      }) {}

BusyCore::~BusyCore() {
    // The flag has to be set before the join, or the join would wait for ever.
    stop_ = true;
    thread_.join();
}

}  // namespace bench
