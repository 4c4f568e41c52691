// A Targa or PCX file loads exactly when the screen decoder reads it too,
// though the load no longer runs that decoder for most files, and its preview
// (now from FreeImage's bitmap for most) is the one that decoder's pixels gave.

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/free_image_bitmap.h"
#include "core/picture/load_picture.h"
#include "core/reduction/preview_fit.h"
#include "core/reduction/preview_reduction.h"
#include "document_test_support.h"
#include "gfx/image_file.h"
#include "hostile_file_support.h"
#include "test_files.h"

namespace {

using hostile_files::Bytes;

// Builds small PCX and Targa files in memory, some of them damaged or of a kind that must be
// refused, and takes each down two paths: straight through gfx::decode_image_memory, and through
// core::load_picture_from_memory with that same decoder passed in. The table says which files must
// load. For those, the decoder's pixels are reduced to the preview's size and compared with the
// loaded preview pixel by pixel, whatever the byte order of the two buffers.
constexpr int width = 61;
constexpr int height = 43;

// The first two channels reach 60 * 4 = 240 and 42 * 5 = 210 without wrapping; the third wraps, as
// x * y goes up to 2520.
test_support::Bgra pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
            static_cast<std::uint8_t>((x * y) % 256), 255};
}

Bytes pcx_24bit() {
    const core::FreeImageBitmap picture = test_support::make_bitmap(width, height, 24, pattern);
    return test_files::pcx_bytes(picture.get());
}

// One plane of 8-bit indices, uncoded or coded (every byte a run of one),
// with the 256-colour palette at the end.
Bytes pcx_8bit(bool coded) {
    // PCX rows take an even number of bytes, so 61 pixels are stored as 62.
    const unsigned bytes_per_line = width + width % 2;
    Bytes bytes = hostile_files::pcx_header(width, height, 1, bytes_per_line);
    bytes[2] = coded ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        for (unsigned x = 0; x < bytes_per_line; ++x) {
            // The two top bits mark a run and the low six give its length, here one. Coded and
            // uncoded files thus hold the same pixels.
            if (coded) bytes.push_back(0xC1);
            bytes.push_back(static_cast<std::uint8_t>((x + 3 * y) % 256));
        }
    }
    // This marker announces the 768 palette bytes that end the file; readers look for it 769 bytes
    // from the end.
    bytes.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i));
        bytes.push_back(static_cast<std::uint8_t>(255 - i));
        bytes.push_back(static_cast<std::uint8_t>(i / 2));
    }
    return bytes;
}

Bytes targa_24bit() {
    const core::FreeImageBitmap picture = test_support::make_bitmap(width, height, 24, pattern);
    return hostile_files::encoded(picture.get(), FIF_TARGA);
}

// Uncoded 8-bit indices into a map of `colours` 24-bit entries.
Bytes colour_mapped_targa(unsigned colours) {
    Bytes bytes = hostile_files::targa_header(1, width, height, 8);
    // Says that a colour map follows the header. Its length goes into bytes 5 and 6, low byte
    // first (300 is 0x2C, 0x01), and the bits per entry into byte 7.
    bytes[1] = 1;
    hostile_files::put_le16(bytes, 5, colours);
    bytes[7] = 24;
    for (unsigned i = 0; i < colours * 3; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 7));
    // Indices stay below 256 for both map sizes, so with 300 colours it is the map's length alone
    // that differs, not a pixel pointing outside it.
    for (int i = 0; i < width * height; ++i) bytes.push_back(static_cast<std::uint8_t>(i % 256));
    return bytes;
}

// Red, green, blue and alpha of a pixel, whatever the buffer's byte order.
std::array<int, 4> rgba_at(const base::PixelBuffer& pixels, int x, int y) {
    const base::PixelFormat format = pixels.format();
    const std::uint8_t* p = pixels.row(y) + x * base::bytes_per_pixel(format);
    const bool bgr = format == base::PixelFormat::bgr24 || format == base::PixelFormat::bgra32;
    // Formats without a fourth byte count as opaque, so a 24-bit buffer can be compared with a
    // 32-bit one.
    const int alpha = base::bytes_per_pixel(format) == 4 ? p[3] : 255;
    return {bgr ? p[2] : p[0], p[1], bgr ? p[0] : p[2], alpha};
}

// Works on its own copy and returns it, so a damaged file can be written as one expression in the
// table.
Bytes changed(Bytes bytes, const std::function<void(Bytes&)>& change) {
    change(bytes);
    return bytes;
}

TEST(ScreenDecoderRules, TargaAndPcxLoadExactlyWhenTheScreenDecoderReadsThemAndLookAsItShowsThem) {
    // Each damaged case changes one thing in a file that otherwise loads. The uncoded PCX, for
    // example, is cut to 128 + 62 * 40 = 2608 bytes: the header and 40 of its 43 rows.
    const struct {
        const char* what;
        const char* extension;
        Bytes bytes;
        bool loads;
    } cases[] = {
        {"24-bit PCX", "pcx", pcx_24bit(), true},
        {"24-bit PCX cut in its last row", "pcx", changed(pcx_24bit(), [](Bytes& b) { b.resize(b.size() - 9); }),
         false},
        {"8-bit PCX, coded", "pcx", pcx_8bit(true), true},
        {"8-bit PCX, uncoded", "pcx", pcx_8bit(false), true},
        {"8-bit PCX, uncoded, cut in its rows", "pcx",
         changed(pcx_8bit(false), [](Bytes& b) { b.resize(128 + 62 * 40); }), false},
        {"2 bits in one plane", "pcx", changed(pcx_8bit(true), [](Bytes& b) { b[3] = 2; }), false},
        {"8 bits in two planes", "pcx", changed(pcx_24bit(), [](Bytes& b) { b[65] = 2; }), false},
        {"24-bit Targa", "tga", targa_24bit(), true},
        {"Targa with its rows right to left", "tga", changed(targa_24bit(), [](Bytes& b) { b[17] |= 0x10; }), false},
        {"Targa with interleaved rows", "tga", changed(targa_24bit(), [](Bytes& b) { b[17] |= 0x40; }), false},
        {"Targa with a map of 256 colours", "tga", colour_mapped_targa(256), true},
        {"Targa with a map of 300 colours", "tga", colour_mapped_targa(300), false},
    };
    for (const auto& c : cases) {
        const base::PixelBuffer screen = gfx::decode_image_memory(c.bytes.data(), c.bytes.size(), c.extension);
        const auto loaded = core::load_picture_from_memory(core::FileBytes(c.bytes.begin(), c.bytes.end()), c.extension,
                                                           gfx::decode_image_memory);
        EXPECT_EQ(loaded.ok(), c.loads) << c.what;
        // A refused file has no value to read, so the preview checks are only for those that
        // loaded.
        if (!loaded.ok()) continue;
        // What loads the screen decoder reads, and shows the same.
        ASSERT_FALSE(screen.is_empty()) << c.what;
        // The expected size comes from the same fitting rule for a 61 by 43 picture, so no preview
        // size is written down here.
        const core::PreviewFit fit = core::fit_preview(width, height);
        const base::PixelBuffer expected = core::reduce_for_preview(screen, fit.rect.width(), fit.rect.height());
        const base::PixelBuffer& preview = loaded.value().preview;
        // The loops run over the preview's size and read both buffers, so unequal sizes must stop
        // the test first.
        ASSERT_EQ(preview.width(), expected.width()) << c.what;
        ASSERT_EQ(preview.height(), expected.height()) << c.what;
        for (int y = 0; y < preview.height(); ++y) {
            for (int x = 0; x < preview.width(); ++x) {
                EXPECT_EQ(rgba_at(preview, x, y), rgba_at(expected, x, y)) << c.what << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
