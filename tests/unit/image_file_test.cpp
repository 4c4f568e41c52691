/*
 * Writes small pictures in several formats to a temporary folder, decodes them by name and checks
 * the size, pixels and byte order that come back. A constant 3 by 2 picture is both the source of
 * files and the expected result, while the JPEG and transparent-colour files hold pictures of
 * their own. pixel_at brings four pixel formats to one RGBA form, so the same expected values
 * serve different decoders. The suite's set-up fills the folder once before the first test, and
 * the tests then only read from it, so their order does not matter. A separate table checks which
 * file names count as decodable.
 */
#include "gfx/image_file.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/free_image_bitmap.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// GoogleTest finds this through the namespace of Rgba and uses it in failure messages; without it
// a wrong pixel would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

const char* format_name(base::PixelFormat format) {
    switch (format) {
    case base::PixelFormat::bgr24: return "bgr24";
    case base::PixelFormat::bgra32: return "bgra32";
    case base::PixelFormat::rgb24: return "rgb24";
    case base::PixelFormat::rgba32: return "rgba32";
    }
    // Reached only for a value that is none of the named formats. With no default label, compilers
    // can warn when a new format is not handled above.
    return "?";
}

Rgba pixel_at(const base::PixelBuffer& pixels, int x, int y) {
    // The offset is in bytes: with three bytes per pixel, x = 2 starts at byte 6 of the row.
    const std::uint8_t* p = pixels.row(y) + x * base::bytes_per_pixel(pixels.format());
    switch (pixels.format()) {
    // Formats without alpha report 255, so callers can compare them with an opaque expected
    // colour.
    case base::PixelFormat::bgr24: return {p[2], p[1], p[0], 255};
    case base::PixelFormat::bgra32: return {p[2], p[1], p[0], p[3]};
    case base::PixelFormat::rgb24: return {p[0], p[1], p[2], 255};
    case base::PixelFormat::rgba32: return {p[0], p[1], p[2], p[3]};
    }
    return {};
}

// The test picture, 3 by 2, top row first. Alpha is used by 32-bit fixtures.
constexpr int picture_width = 3;
constexpr int picture_height = 2;
// The colours are chosen to expose mistakes: 10, 20, 30 shows swapped channels, and the blue pixel
// with alpha 0 would turn black if a decoder multiplied colours by alpha.
constexpr std::array<std::array<Rgba, picture_width>, picture_height> picture{{
    {{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}}},
    {{{255, 255, 255, 255}, {10, 20, 30, 255}, {200, 100, 50, 64}}},
}};

core::FreeImageBitmap make_bitmap(int bpp) {
    core::FreeImageBitmap bitmap(FreeImage_Allocate(picture_width, picture_height, bpp));
    for (int y = 0; y < picture_height; ++y) {
        // FreeImage keeps the bottom row first.
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), picture_height - 1 - y);
        for (int x = 0; x < picture_width; ++x) {
            BYTE* p = row + x * (bpp / 8);
            // The FI_RGBA constants give each channel's byte position in FreeImage's own colour
            // order, so the code does not depend on that order.
            p[FI_RGBA_RED] = static_cast<BYTE>(picture[y][x].r);
            p[FI_RGBA_GREEN] = static_cast<BYTE>(picture[y][x].g);
            p[FI_RGBA_BLUE] = static_cast<BYTE>(picture[y][x].b);
            // A 24-bit pixel has no fourth byte; writing one would spill into the next pixel, or
            // past the pixels of the row at its end.
            if (bpp == 32) p[FI_RGBA_ALPHA] = static_cast<BYTE>(picture[y][x].a);
        }
    }
    return bitmap;
}

// A big two-colour picture for the lossy format: top half red, bottom half blue.
core::FreeImageBitmap make_halves_bitmap() {
    // The colours meet at row 16, a multiple of both 8 and 16, so no JPEG block mixes red and
    // blue, even where colour is stored at half resolution.
    constexpr int size = 32;
    core::FreeImageBitmap bitmap(FreeImage_Allocate(size, size, 24));
    for (int y = 0; y < size; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), size - 1 - y);
        for (int x = 0; x < size; ++x) {
            row[x * 3 + FI_RGBA_RED] = y < size / 2 ? 255 : 0;
            row[x * 3 + FI_RGBA_GREEN] = 0;
            row[x * 3 + FI_RGBA_BLUE] = y < size / 2 ? 0 : 255;
        }
    }
    return bitmap;
}

// A 24-bit PCX (three colour planes per row, run-length coded) of the test picture.
// CRC-32 as PNG chunks use it.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives a mask of all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is mixed in without a branch. Bits are taken lowest first, hence the
        // shift to the right.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// Appends the most significant byte first, as PNG and zlib checksums need: 258 becomes 0, 0, 1, 2.
void append_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends length, type, data and checksum. The length counts the data alone, but the checksum
// covers the type as well, which is why both are joined in body first. type must have at least
// four characters. Empty data is fine: IEND gets length 0 and a checksum over its four letters.
void append_chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    append_u32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    append_u32(png, crc32(body.data(), body.size()));
}

// A 2 by 1 RGB PNG (no alpha channel) whose transparent colour is blue: red,
// then blue. FreeImage writes no such file, so it is put together here, with
// the pixels in a stored (uncompressed) deflate block.
std::vector<std::uint8_t> rgb_png_with_transparent_colour() {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    append_chunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 2, 0, 0, 0});
    // Three two-byte samples name the transparent colour: red 0, green 0, blue 255. The chunk must
    // stand before IDAT.
    append_chunk(png, "tRNS", {0, 0, 0, 0, 0, 255});
    const std::vector<std::uint8_t> raw{0, 255, 0, 0, 0, 0, 255};  // filter byte, then R,G,B twice
    // A stored block gives its length low byte first, then the complement of that length. For the
    // 7 bytes of raw this is 7, 0, 0xF8, 0xFF. The high bytes are fixed, so raw must stay below
    // 256 bytes.
    std::vector<std::uint8_t> zlib{
        0x78, 0x01, 0x01, static_cast<std::uint8_t>(raw.size()), 0, static_cast<std::uint8_t>(~raw.size()), 0xFF};
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    // The checksum runs over the unpacked bytes, not the block header. Here a ends as 1 + 255 +
    // 255 = 511, and b, the sum of a after each byte, ends as 1792.
    std::uint32_t a = 1, b = 0;  // Adler-32
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // b takes the upper half, so the four bytes written are 0x07, 0x00, 0x01, 0xFF.
    append_u32(zlib, (b << 16) | a);
    append_chunk(png, "IDAT", zlib);
    append_chunk(png, "IEND", {});
    return png;
}

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    test_files::write_bytes(path.string(), bytes);
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) { return test_files::read_bytes(path.string()); }

class DecodeImageFile : public testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite and before any fixture object
    // exists, so what it fills must be static.
    static void SetUpTestSuite() {
        temp_ = std::make_unique<test_files::TempFolder>();
        folder_ = temp_->path();

        auto rgb = make_bitmap(24);
        auto rgba = make_bitmap(32);
        // GIF holds at most 8 bits per pixel, so the 24-bit picture is converted before it can be
        // saved as one.
        auto palette = core::FreeImageBitmap(FreeImage_ConvertTo8Bits(rgb.get()));
        auto halves = make_halves_bitmap();
        // ASSERT_TRUE returns from the lambda only: a failed save is recorded under its file name
        // and the set-up goes on with the next file.
        const auto save = [](FREE_IMAGE_FORMAT format, FIBITMAP* bitmap, const char* name, int flags = 0) {
            ASSERT_TRUE(FreeImage_Save(format, bitmap, (folder_ / name).string().c_str(), flags)) << name;
        };
        save(FIF_PNG, rgb.get(), "rgb.png");
        // The same PNG content goes out under three more names. The upper-case extension must
        // still decode, while the wrong and the absent extension must give an empty buffer.
        save(FIF_PNG, rgb.get(), "UPPER.PNG");
        save(FIF_PNG, rgb.get(), "png-content.jpg");
        save(FIF_PNG, rgb.get(), "no-extension");
        save(FIF_PNG, rgba.get(), "rgba.png");
        save(FIF_TARGA, rgb.get(), "rgb.tga");
        save(FIF_TARGA, rgba.get(), "rgba.targa");
        save(FIF_JPEG, halves.get(), "halves.jpg", JPEG_QUALITYSUPERB);
        save(FIF_JPEG, halves.get(), "halves.JPEG", JPEG_QUALITYSUPERB);
        save(FIF_BMP, rgb.get(), "rgb.bmp");
        write_bytes(folder_ / "rgb.tif", test_files::tiff_bytes(rgb.get()));
        save(FIF_GIF, palette.get(), "palette.gif");

        // A palette PNG with one transparent entry: the decoder gives a
        // colour key, which must come out as alpha.
        auto keyed = core::FreeImageBitmap(FreeImage_Allocate(2, 1, 8));
        RGBQUAD* colours = FreeImage_GetPalette(keyed.get());
        colours[0] = RGBQUAD{0, 0, 255, 0};  // blue, green, red: red
        colours[1] = RGBQUAD{255, 0, 0, 0};  // blue
        // One alpha value per palette entry: entry 0 is opaque, entry 1 fully transparent.
        BYTE transparency[2] = {255, 0};
        FreeImage_SetTransparencyTable(keyed.get(), transparency, 2);
        // Pixels are palette indices here, so the row reads red, then blue, the same picture as in
        // keyed-rgb.png.
        FreeImage_GetScanLine(keyed.get(), 0)[0] = 0;
        FreeImage_GetScanLine(keyed.get(), 0)[1] = 1;
        save(FIF_PNG, keyed.get(), "keyed.png");

        write_bytes(folder_ / "keyed-rgb.png", rgb_png_with_transparent_colour());
        write_bytes(folder_ / "rgb.pcx", test_files::pcx_bytes(rgb.get()));
        write_bytes(folder_ / "empty.png", {});
        // Needs rgb.png to be on disk already. Half of it keeps the PNG signature at the start but
        // loses the closing IEND chunk.
        std::vector<std::uint8_t> png = read_bytes(folder_ / "rgb.png");
        png.resize(png.size() / 2);
        write_bytes(folder_ / "truncated.png", png);
        // A folder with a picture's extension: the name alone looks decodable, but there is no
        // file content to read.
        fs::create_directory(folder_ / "folder.png");
    }

    // Destroys the TempFolder object when the suite ends instead of leaving it to the destruction
    // of static objects at program exit.
    static void TearDownTestSuite() { temp_.reset(); }

    static std::string path(const char* name) { return (folder_ / name).string(); }

    // Decodes one file and compares it with the constant picture. The ASSERT checks leave this
    // helper before any pixel outside the buffer could be read, and the caller still goes on to
    // its next file. The EXPECT checks report each wrong pixel.
    static void expect_test_picture(const char* name, bool with_alpha) {
        SCOPED_TRACE(name);
        const base::PixelBuffer pixels = gfx::decode_image_file(path(name));
        ASSERT_FALSE(pixels.is_empty());
        ASSERT_EQ(pixels.width(), picture_width);
        ASSERT_EQ(pixels.height(), picture_height);
        EXPECT_EQ(base::has_alpha(pixels.format()), with_alpha) << format_name(pixels.format());
        for (int y = 0; y < picture_height; ++y) {
            for (int x = 0; x < picture_width; ++x) {
                Rgba expected = picture[y][x];
                // The file could not store alpha, so pixel (1, 0), with 128 in the table, is
                // expected as 255.
                if (!with_alpha) expected.a = 255;
                EXPECT_EQ(pixel_at(pixels, x, y), expected) << "pixel (" << x << ", " << y << ")";
            }
        }
    }

    static std::unique_ptr<test_files::TempFolder> temp_;
    static fs::path folder_;
};

std::unique_ptr<test_files::TempFolder> DecodeImageFile::temp_;
fs::path DecodeImageFile::folder_;

// Only lossless files belong here, because the comparison is exact; JPEG has a test with
// tolerances.
TEST_F(DecodeImageFile, EachDecoderGivesTheExactPictureTopRowFirst) {
    expect_test_picture("rgb.png", false);
    expect_test_picture("rgba.png", true);
    expect_test_picture("rgb.tga", false);
    expect_test_picture("rgba.targa", true);
    expect_test_picture("rgb.pcx", false);
    expect_test_picture("UPPER.PNG", false);
}

TEST_F(DecodeImageFile, RgbAndRgbaPicturesKeepTheDecodersByteOrder) {
    // The std::string on one side makes this compare text; two char pointers would be compared by
    // address.
    EXPECT_EQ(format_name(gfx::decode_image_file(path("rgb.png")).format()), std::string("rgb24"));
    EXPECT_EQ(format_name(gfx::decode_image_file(path("rgba.png")).format()), std::string("rgba32"));
    EXPECT_EQ(format_name(gfx::decode_image_file(path("rgb.tga")).format()), std::string("bgr24"));
    EXPECT_EQ(format_name(gfx::decode_image_file(path("rgba.targa")).format()), std::string("bgra32"));
}

TEST_F(DecodeImageFile, JpegDecodesUnderBothExtensions) {
    for (const char* name : {"halves.jpg", "halves.JPEG"}) {
        SCOPED_TRACE(name);
        const base::PixelBuffer pixels = gfx::decode_image_file(path(name));
        ASSERT_FALSE(pixels.is_empty());
        ASSERT_EQ(pixels.width(), 32);
        ASSERT_EQ(pixels.height(), 32);
        // Both samples lie twelve rows from the colour edge at row 16, away from blur. An
        // upside-down picture would swap them and fail.
        const Rgba top = pixel_at(pixels, 16, 4);
        const Rgba bottom = pixel_at(pixels, 16, 28);
        EXPECT_GT(top.r, 230) << top;
        EXPECT_LT(top.b, 25) << top;
        EXPECT_GT(bottom.b, 230) << bottom;
        EXPECT_LT(bottom.r, 25) << bottom;
    }
}

TEST_F(DecodeImageFile, TransparentColoursBecomeAlpha) {
    // Palette pictures and RGB pictures with a transparent colour both come
    // from the decoder with a colour key: red stays opaque, blue goes clear.
    for (const char* name : {"keyed.png", "keyed-rgb.png"}) {
        SCOPED_TRACE(name);
        const base::PixelBuffer pixels = gfx::decode_image_file(path(name));
        ASSERT_FALSE(pixels.is_empty());
        ASSERT_EQ(pixels.width(), 2);
        ASSERT_TRUE(base::has_alpha(pixels.format())) << format_name(pixels.format());
        // The opaque pixel must match in full, but for the clear one only alpha counts, as its
        // colour is not seen. The parentheses keep the commas in the braces from splitting the
        // macro's arguments.
        EXPECT_EQ(pixel_at(pixels, 0, 0), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixel_at(pixels, 1, 0).a, 0) << pixel_at(pixels, 1, 0);
    }
}

TEST_F(DecodeImageFile, FailuresGiveAnEmptyBuffer) {
    // Covers content that does not match the extension, no extension, intact files of other
    // formats, a file that was never written, no bytes, half a file and a folder. An exception
    // instead of an empty buffer would fail the test too.
    for (const char* name : {"png-content.jpg", "no-extension", "rgb.bmp", "rgb.tif", "palette.gif", "missing.png",
                             "empty.png", "truncated.png", "folder.png"}) {
        EXPECT_TRUE(gfx::decode_image_file(path(name)).is_empty()) << name;
    }
}

TEST(HasScreenDecoderExtension, LooksOnlyAtTheFileNamesLastExtension) {
    struct Case {
        const char* path;
        bool expected;
    };
    // A dot in a folder name must not count, the letter case must not matter, and the whole
    // extension has to match, so pngx is refused.
    const Case cases[] = {
        {"a.png", true},   {"a.jpg", true},          {"a.jpeg", true},           {"a.tga", true},
        {"a.targa", true}, {"a.pcx", true},          {"/x/PHOTO.JPG", true},     {"a.Png", true},
        {"a.bmp", false},  {"a.gif", false},         {"a.png.bak", false},       {"a", false},
        {"a.", false},     {"/dir.png/file", false}, {"dir.png/file.tga", true}, {"", false},
        {"a.pngx", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gfx::has_screen_decoder_extension(c.path), c.expected) << '"' << c.path << '"';
    }
}

}  // namespace
