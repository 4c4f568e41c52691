#include "big_pictures.h"

#include "bench_pictures.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace bench {

namespace {

constexpr double bytes_per_megabyte = 1024.0 * 1024.0;
constexpr int jpeg_quality = 75;  // FreeImage's JPEG_QUALITYGOOD
constexpr int pcx_header_bytes = 128;
constexpr int targa_header_bytes = 18;

struct Layout {
    const char* file;
    const char* name;
    int width;
    int height;
    int channels;  // 3: RGB, 1: grey
};

Layout layout_of(BigPicture picture) {
    switch (picture) {
    case BigPicture::jpeg_200mp: return {"200mp.jpg", "JPEG", 16000, 12500, 3};
    case BigPicture::png_200mp: return {"200mp.png", "PNG", 16000, 12500, 3};
    case BigPicture::grey_png_200mp: return {"200mp-grey.png", "grey PNG", 16000, 12500, 1};
    case BigPicture::raw_targa_248mp: return {"248mp-raw.tga", "raw Targa", 20000, 12400, 3};
    case BigPicture::pcx_248mp: return {"248mp.pcx", "PCX", 20000, 12400, 3};
    }
    return {"", "", 0, 0, 0};
}

// The rows of something like a photograph, top row first, in R, G, B order
// (or grey): smooth gradients with a little grain, as bench_pictures makes.
class RowMaker {
public:
    explicit RowMaker(const Layout& layout)
        : layout_(layout), row_(static_cast<std::size_t>(layout.width) * layout.channels) {}
    const std::uint8_t* next() {
        const int width = layout_.width, height = layout_.height;
        const auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
        std::uint8_t* out = row_.data();
        for (int x = 0; x < width; ++x) {
            grain_ = grain_ * 1103515245u + 12345u;
            const int noise = static_cast<int>((grain_ >> 16) & 15) - 8;
            const int red = x * 255 / width + noise, green = y_ * 255 / height + noise;
            const int blue = ((x + y_) / 7) % 256 + noise;
            if (layout_.channels == 1) {
                *out++ = clamp((red + 2 * green + blue) / 4);
            } else {
                *out++ = clamp(red);
                *out++ = clamp(green);
                *out++ = clamp(blue);
            }
        }
        ++y_;
        return row_.data();
    }

private:
    Layout layout_;
    std::vector<std::uint8_t> row_;
    std::uint32_t grain_ = 1;
    int y_ = 0;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void put(std::FILE* file, const void* bytes, std::size_t size) {
    if (std::fwrite(bytes, 1, size, file) != size) throw std::runtime_error("cannot write a bench picture");
}

void put16(std::uint8_t* at, int value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void write_jpeg(std::FILE* file, const Layout& layout) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(layout.width);
    info.image_height = static_cast<JDIMENSION>(layout.height);
    info.input_components = layout.channels;
    info.in_color_space = layout.channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, jpeg_quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    RowMaker rows(layout);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.next());
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
}

void write_png(std::FILE* file, const Layout& layout) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write a bench picture");
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), 8,
                 layout.channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    RowMaker rows(layout);
    for (int y = 0; y < layout.height; ++y) png_write_row(png, rows.next());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// Uncoded, top row first, BGR.
void write_targa(std::FILE* file, const Layout& layout) {
    std::uint8_t header[targa_header_bytes] = {};
    header[2] = 2;  // true colour, uncoded
    put16(header + 12, layout.width);
    put16(header + 14, layout.height);
    header[16] = 24;
    header[17] = 0x20;  // top row first
    put(file, header, sizeof header);
    RowMaker rows(layout);
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(layout.width) * 3);
    for (int y = 0; y < layout.height; ++y) {
        const std::uint8_t* rgb = rows.next();
        for (int x = 0; x < layout.width; ++x) {
            bgr[3 * x] = rgb[3 * x + 2];
            bgr[3 * x + 1] = rgb[3 * x + 1];
            bgr[3 * x + 2] = rgb[3 * x];
        }
        put(file, bgr.data(), bgr.size());
    }
}

// Three planes of 8 bits, run-length coded: runs of equal bytes, and single
// bytes below 0xC0 as they are.
void write_pcx(std::FILE* file, const Layout& layout) {
    const int bytes_per_line = layout.width + layout.width % 2;
    std::uint8_t header[pcx_header_bytes] = {};
    header[0] = 0x0A;  // manufacturer
    header[1] = 5;     // version
    header[2] = 1;     // run-length coding
    header[3] = 8;     // bits per plane
    put16(header + 8, layout.width - 1);
    put16(header + 10, layout.height - 1);
    put16(header + 12, 72);
    put16(header + 14, 72);
    header[65] = 3;
    put16(header + 66, bytes_per_line);
    put16(header + 68, 1);
    put(file, header, sizeof header);
    RowMaker rows(layout);
    std::vector<std::uint8_t> coded;
    for (int y = 0; y < layout.height; ++y) {
        const std::uint8_t* rgb = rows.next();
        coded.clear();
        for (int plane = 0; plane < 3; ++plane) {
            int x = 0;
            while (x < bytes_per_line) {
                const std::uint8_t value = rgb[3 * std::min(x, layout.width - 1) + plane];
                int run = 1;
                while (run < 63 && x + run < bytes_per_line &&
                       rgb[3 * std::min(x + run, layout.width - 1) + plane] == value) {
                    ++run;
                }
                if (run > 1 || value >= 0xC0) coded.push_back(static_cast<std::uint8_t>(0xC0 | run));
                coded.push_back(value);
                x += run;
            }
        }
        put(file, coded.data(), coded.size());
    }
}

}  // namespace

std::string big_picture(BigPicture picture) {
    const std::filesystem::path folder = bench_cache_folder();
    const Layout layout = layout_of(picture);
    const std::string path = (folder / layout.file).string();
    if (std::filesystem::is_regular_file(path)) return path;
    std::fprintf(stderr, "writing %s (kept for later runs)\n", path.c_str());
    // Written under another name first, so an interrupted run leaves no
    // half-written picture to be reused.
    const std::string partial = path + ".partial";
    {
        const File file(std::fopen(partial.c_str(), "wb"));
        if (!file) throw std::runtime_error("cannot write " + partial);
        switch (picture) {
        case BigPicture::jpeg_200mp: write_jpeg(file.get(), layout); break;
        case BigPicture::png_200mp:
        case BigPicture::grey_png_200mp: write_png(file.get(), layout); break;
        case BigPicture::raw_targa_248mp: write_targa(file.get(), layout); break;
        case BigPicture::pcx_248mp: write_pcx(file.get(), layout); break;
        }
        if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + partial);
    }
    std::filesystem::rename(partial, path);
    return path;
}

double big_picture_bitmap_megabytes(BigPicture picture) {
    const Layout layout = layout_of(picture);
    const long long row_bytes = (static_cast<long long>(layout.width) * layout.channels + 3) / 4 * 4;
    return static_cast<double>(row_bytes) * layout.height / bytes_per_megabyte;
}

const char* big_picture_name(BigPicture picture) { return layout_of(picture).name; }

}  // namespace bench
