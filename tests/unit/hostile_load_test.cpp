// Broken and hostile picture files: each ends in the right failure, or loads
// with the right pixels in both decodes, without reading past the file or
// spending memory its header asks for but its bytes cannot fill.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/picture/load_picture.h"
#include "core/picture/picture_limits.h"
#include "document_test_support.h"
#include "test_files.h"
#include "hostile_file_support.h"
#include "gfx/image_file.h"

namespace {

using core::LoadFailureKind;
using hostile_files::Bytes;
using test_support::Bgra;

// Not a failure: the file loads.
constexpr int loads = -1;

struct HostileCase {
    std::string name;  // the file's name: its extension chooses the format
    Bytes bytes;
    int expected;                     // a LoadFailureKind, or `loads`
    long long width = 0, height = 0;  // too_large: the size the failure reports
};

const char* kind_name(int kind) {
    switch (kind) {
    case loads: return "loads";
    case static_cast<int>(LoadFailureKind::unreadable): return "unreadable";
    case static_cast<int>(LoadFailureKind::unsupported_format): return "unsupported_format";
    case static_cast<int>(LoadFailureKind::damaged): return "damaged";
    case static_cast<int>(LoadFailureKind::too_large): return "too_large";
    }
    return "?";
}

int kind(LoadFailureKind k) { return static_cast<int>(k); }

// Writes each case to a file, loads it as the editor does (both decoders) and
// as the command line does (FreeImage alone), and checks the outcome.
void expect_outcomes(const std::vector<HostileCase>& cases) {
    test_files::TempFolder folder;
    for (const HostileCase& c : cases) {
        test_files::write_bytes(folder.file(c.name), c.bytes);
        for (const core::PreviewDecoder mode :
             {core::PreviewDecoder{gfx::decode_image_memory}, core::PreviewDecoder{nullptr}}) {
            SCOPED_TRACE(c.name + " (" + std::to_string(c.bytes.size()) + " bytes" +
                         (mode == nullptr ? ", FreeImage alone)" : ", both decoders)"));
            const auto loaded = core::load_picture(folder.file(c.name), mode);
            const int outcome = loaded.ok() ? loads : kind(loaded.error().kind);
            ASSERT_EQ(std::string(kind_name(c.expected)), kind_name(outcome));
            if (c.expected == kind(LoadFailureKind::too_large)) {
                EXPECT_EQ(c.width, loaded.error().width);
                EXPECT_EQ(c.height, loaded.error().height);
            }
        }
    }
}

// Every pixel of both decodes is `colour`.
void expect_solid(const core::LoadedPicture& picture, int width, int height, Bgra colour) {
    const core::FreeImageBitmap rgb(FreeImage_ConvertTo24Bits(picture.bitmap.get()));
    FIBITMAP* bitmap = rgb.get();
    ASSERT_EQ(static_cast<unsigned>(width), FreeImage_GetWidth(bitmap));
    ASSERT_EQ(static_cast<unsigned>(height), FreeImage_GetHeight(bitmap));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgra p = test_support::pixel_at(bitmap, x, y);
            ASSERT_TRUE(p.r == colour.r && p.g == colour.g && p.b == colour.b)
                << "FreeImage pixel " << x << ", " << y << " is " << test_support::describe(p);
        }
    }
    const base::PixelBuffer& preview = picture.preview;
    ASSERT_FALSE(preview.is_empty());
    const int bytes = base::bytes_per_pixel(preview.format());
    const bool bgr = preview.format() == base::PixelFormat::bgr24 || preview.format() == base::PixelFormat::bgra32;
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            const std::uint8_t* p = preview.row(y) + x * bytes;
            const Bgra shown = bgr ? Bgra{p[0], p[1], p[2]} : Bgra{p[2], p[1], p[0]};
            ASSERT_TRUE(shown.r == colour.r && shown.g == colour.g && shown.b == colour.b)
                << "preview pixel " << x << ", " << y << " is " << test_support::describe(shown);
        }
    }
}

Bytes small_png() {
    const core::FreeImageBitmap noise = test_support::make_bitmap(3, 5, 24, [](int x, int y) {
        return Bgra{std::uint8_t(x * 80), std::uint8_t(y * 50), std::uint8_t(x * y * 20)};
    });
    return hostile_files::encoded(noise.get(), FIF_PNG);
}

TEST(HostileLoad, PngCutAnywhereIsDamagedNotAHang) {
    // SDL_image's PNG reader loops for ever on a short read; every cut must
    // be caught before it runs.
    const Bytes png = small_png();
    ASSERT_GT(png.size(), 60u);
    std::vector<HostileCase> cases;
    for (std::size_t cut : {std::size_t{8}, std::size_t{20}, std::size_t{33}, std::size_t{41}, std::size_t{45},
                            png.size() / 2, png.size() - 12, png.size() - 4, png.size() - 1}) {
        cases.push_back({"cut-" + std::to_string(cut) + ".png", Bytes(png.begin(), png.begin() + cut),
                         kind(LoadFailureKind::damaged)});
    }
    cases.push_back({"whole.png", png, loads});
    expect_outcomes(cases);
}

TEST(HostileLoad, ContentOfAnotherFormatIsUnsupportedWhateverItsName) {
    // FreeImage would decode these by content (its PNM reader allocates
    // 20000 x 20000 from 19 bytes) and SDL_image by name: two different pictures.
    const Bytes ppm_header = hostile_files::text_bytes("P6\n20000 20000\n255\n");
    Bytes small_ppm = hostile_files::text_bytes("P6\n3 5\n255\n");
    small_ppm.insert(small_ppm.end(), 3 * 5 * 3, 0x66);
    const core::FreeImageBitmap picture = test_support::make_red_over_blue(16, 16);
    const Bytes png = hostile_files::encoded(picture.get(), FIF_PNG);
    const Bytes tiff = hostile_files::encoded(picture.get(), FIF_TIFF);
    expect_outcomes({
        {"pnm-inside.jpg", ppm_header, kind(LoadFailureKind::unsupported_format)},
        {"pnm-inside.pcx", small_ppm, kind(LoadFailureKind::unsupported_format)},
        {"pnm-inside.png", small_ppm, kind(LoadFailureKind::unsupported_format)},
        {"pnm-inside.tga", small_ppm, kind(LoadFailureKind::unsupported_format)},
        {"png-inside.tga", png, kind(LoadFailureKind::unsupported_format)},
        {"png-inside.pcx", png, kind(LoadFailureKind::unsupported_format)},
        {"tiff-inside.jpg", tiff, kind(LoadFailureKind::unsupported_format)},
    });
}

TEST(HostileLoad, TargaIsRecognisedByItsHeaderNotByFreeImagesGuess) {
    // A 10-byte id field makes FreeImage take this Targa file for a PCX file.
    const Bgra colour{30, 160, 200};
    Bytes tga = hostile_files::targa_header(2, 2, 2, 24, 10);
    for (int i = 0; i < 4; ++i) tga.insert(tga.end(), {colour.b, colour.g, colour.r});
    test_files::TempFolder folder;
    test_files::write_bytes(folder.file("id.tga"), tga);
    const auto loaded = core::load_picture(folder.file("id.tga"), gfx::decode_image_memory);
    ASSERT_TRUE(loaded.ok());
    expect_solid(loaded.value(), 2, 2, colour);
}

TEST(HostileLoad, HeaderSizeBeyondTheBudgetOrBeyondTheFileIsRefused) {
    // Before any decoder allocates: too large by the budget, or damaged when
    // the file cannot hold that many pixels at its format's best compression.
    const core::FreeImageBitmap picture = test_support::make_red_over_blue(16, 16);
    const Bytes jpeg = hostile_files::encoded(picture.get(), FIF_JPEG);
    const Bytes progressive = hostile_files::encoded(picture.get(), FIF_JPEG, JPEG_PROGRESSIVE);
    // The frame header (SOF0 or SOF2) patched to another size.
    const auto with_jpeg_size = [](const Bytes& original, unsigned width, unsigned height) {
        Bytes patched = original;
        for (std::size_t i = 0; i + 8 < patched.size(); ++i) {
            if (patched[i] == 0xFF && (patched[i + 1] == 0xC0 || patched[i + 1] == 0xC2)) {
                patched[i + 5] = std::uint8_t(height >> 8), patched[i + 6] = std::uint8_t(height);
                patched[i + 7] = std::uint8_t(width >> 8), patched[i + 8] = std::uint8_t(width);
                break;
            }
        }
        return patched;
    };
    const Bytes few_zeros = {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    Bytes short_rle = hostile_files::targa_header(10, 2000, 2000, 24);
    short_rle.insert(short_rle.end(), {0xFF, 1, 2, 3});
    Bytes short_raw = hostile_files::targa_header(2, 10000, 10000, 24);
    short_raw.insert(short_raw.end(), 12, 0);
    Bytes short_pcx = hostile_files::pcx_header(10000, 10000, 3, 10000);
    short_pcx.insert(short_pcx.end(), 64, 0xFF);

    expect_outcomes({
        {"huge.png", hostile_files::png_file(20000, 20000, 8, 0, few_zeros), kind(LoadFailureKind::too_large), 20000,
         20000},
        {"widest.png", hostile_files::png_file(1000000, 1000, 1, 0, few_zeros), kind(LoadFailureKind::too_large),
         1000000, 1000},
        {"huge-header.tga", hostile_files::targa_header(2, 20000, 20000, 24), kind(LoadFailureKind::too_large), 20000,
         20000},
        {"huge.jpg", with_jpeg_size(jpeg, 60000, 60000), kind(LoadFailureKind::too_large), 60000, 60000},
        // The size comes from the frame header: libjpeg is not started (it
        // would allocate the whole picture's coefficients for a multi-scan file).
        {"huge-progressive.jpg", with_jpeg_size(progressive, 60000, 60000), kind(LoadFailureKind::too_large), 60000,
         60000},
        {"huge.pcx", hostile_files::pcx_header(30000, 30000, 3, 30000), kind(LoadFailureKind::too_large), 30000, 30000},
        // Within the budget but far too short for the size.
        {"short.png", hostile_files::png_file(15000, 15000, 8, 0, few_zeros), kind(LoadFailureKind::damaged)},
        {"short.jpg", with_jpeg_size(jpeg, 15000, 15000), kind(LoadFailureKind::damaged)},
        {"short-progressive.jpg", with_jpeg_size(progressive, 15000, 15000), kind(LoadFailureKind::damaged)},
        {"short-rle.tga", short_rle, kind(LoadFailureKind::damaged)},
        {"short-raw.tga", short_raw, kind(LoadFailureKind::damaged)},
        {"short.pcx", short_pcx, kind(LoadFailureKind::damaged)},
    });
}

TEST(HostileLoad, HighlyCompressedPicturesWithinTheBudgetStillLoad) {
    // The short-file bounds must never refuse a real file: one colour at the
    // encoders' best compression.
    const Bgra colour{40, 90, 140};
    const core::FreeImageBitmap solid =
        test_support::make_bitmap(2048, 2048, 24, [colour](int, int) { return colour; });
    const core::FreeImageBitmap grey(FreeImage_ConvertToGreyscale(solid.get()));
    test_files::TempFolder folder;
    const struct {
        const char* name;
        Bytes bytes;
    } files[] = {
        {"solid.png", hostile_files::encoded(solid.get(), FIF_PNG, PNG_Z_BEST_COMPRESSION)},
        {"grey.png", hostile_files::encoded(grey.get(), FIF_PNG, PNG_Z_BEST_COMPRESSION)},
        {"solid.jpg", hostile_files::encoded(solid.get(), FIF_JPEG, JPEG_QUALITYBAD)},
        {"solid.tga", hostile_files::encoded(solid.get(), FIF_TARGA, TARGA_SAVE_RLE)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(std::string(file.name) + " (" + std::to_string(file.bytes.size()) + " bytes)");
        ASSERT_FALSE(file.bytes.empty());
        test_files::write_bytes(folder.file(file.name), file.bytes);
        const auto loaded = core::load_picture(folder.file(file.name), gfx::decode_image_memory);
        ASSERT_TRUE(loaded.ok()) << "refused as kind " << kind_name(kind(loaded.error().kind));
        EXPECT_EQ(2048u, FreeImage_GetWidth(loaded.value().bitmap.get()));
    }
}

TEST(HostileLoad, JpegWithStrayBytesBetweenMarkersStillLoads) {
    // libjpeg skips them with a warning; the frame-header walk must too.
    const core::FreeImageBitmap picture = test_support::make_red_over_blue(16, 16);
    Bytes jpeg = hostile_files::encoded(picture.get(), FIF_JPEG);
    ASSERT_EQ(0xE0, jpeg.at(3)) << "no APP0 segment first";
    const std::size_t after_app0 = 4 + (std::size_t{jpeg.at(4)} << 8 | jpeg.at(5));
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(after_app0), {0x00, 0x17, 0xFF, 0x00});
    expect_outcomes({{"stray-bytes.jpg", jpeg, loads}});
}

TEST(HostileLoad, RunLengthTargaGivesItsPixelsOrIsDamaged) {
    const Bgra colour{30, 160, 200};
    // 1 x 1000 in one colour: 7 packets of 128 pixels and one of 104.
    // FreeImage's own reader of coded files gives black here.
    Bytes tall = hostile_files::targa_header(10, 1, 1000, 24);
    for (int i = 0; i < 7; ++i) tall.insert(tall.end(), {0xFF, colour.b, colour.g, colour.r});
    tall.insert(tall.end(), {0x80 | 103, colour.b, colour.g, colour.r});
    // 3 x 2 of 32 bits in one run that crosses a row: FreeImage reads past its buffer.
    Bytes small = hostile_files::targa_header(10, 3, 2, 32, 0, 0x28);
    small.insert(small.end(), {0x85, colour.b, colour.g, colour.r, 0xFF});
    // Grey, a literal packet then a run, bottom row first.
    Bytes grey = hostile_files::targa_header(11, 4, 2, 8, 0, 0);
    grey.insert(grey.end(), {0x03, 90, 90, 90, 90, 0x83, 90});

    test_files::TempFolder folder;
    const struct {
        const char* name;
        const Bytes& bytes;
        int width, height;
        Bgra colour;
    } valid[] = {{"tall.tga", tall, 1, 1000, colour},
                 {"small.tga", small, 3, 2, colour},
                 {"grey.tga", grey, 4, 2, Bgra{90, 90, 90}}};
    for (const auto& file : valid) {
        SCOPED_TRACE(file.name);
        test_files::write_bytes(folder.file(file.name), file.bytes);
        const auto loaded = core::load_picture(folder.file(file.name), gfx::decode_image_memory);
        ASSERT_TRUE(loaded.ok()) << "refused as kind " << kind_name(kind(loaded.error().kind));
        expect_solid(loaded.value(), file.width, file.height, file.colour);
    }

    // The packets stop short of the picture: long enough for the bound, not for the pixels.
    Bytes short_packets = hostile_files::targa_header(10, 4, 4, 24);
    short_packets.insert(short_packets.end(), {0x87, 1, 2, 3});
    Bytes cut_literal = hostile_files::targa_header(10, 4, 4, 24);
    cut_literal.insert(cut_literal.end(), {0x8C, 1, 2, 3, 0x02, 1, 2, 3});
    Bytes cut_run = hostile_files::targa_header(10, 4, 4, 24);
    cut_run.insert(cut_run.end(), {0x8E, 1, 2, 3, 0x80, 1, 2});
    expect_outcomes({
        {"short-packets.tga", short_packets, kind(LoadFailureKind::damaged)},
        {"cut-literal.tga", cut_literal, kind(LoadFailureKind::damaged)},
        {"cut-run.tga", cut_run, kind(LoadFailureKind::damaged)},
    });
}

TEST(HostileLoad, RunLengthTargaMatchesThePictureItWasMadeFrom) {
    // FreeImage's own coder, rows of two colours and a picture wider than a packet.
    const core::FreeImageBitmap picture = test_support::make_bitmap(150, 7, 24, [](int x, int y) {
        return x < 100 ? Bgra{std::uint8_t(y * 30), 10, 200} : Bgra{5, std::uint8_t(x), 9};
    });
    const Bytes tga = hostile_files::encoded(picture.get(), FIF_TARGA, TARGA_SAVE_RLE);
    ASSERT_EQ(10, tga.at(2)) << "not run-length coded";
    test_files::TempFolder folder;
    test_files::write_bytes(folder.file("coded.tga"), tga);
    const auto loaded = core::load_picture(folder.file("coded.tga"), gfx::decode_image_memory);
    ASSERT_TRUE(loaded.ok());
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 150; ++x) {
            const Bgra want = test_support::pixel_at(picture.get(), x, y);
            const Bgra got = test_support::pixel_at(loaded.value().bitmap.get(), x, y);
            ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b)
                << "pixel " << x << ", " << y << ": " << test_support::describe(got) << " for "
                << test_support::describe(want);
        }
    }
}

TEST(HostileLoad, PcxLinesShorterThanTheWidthAreDamaged) {
    // FreeImage's 24-bit reader copies `width` bytes from each plane's line.
    const auto pcx = [](unsigned width, unsigned bytes_per_line) {
        Bytes bytes = hostile_files::pcx_header(width, 2, 3, bytes_per_line);
        for (unsigned i = 0; i < 2 * 3 * bytes_per_line; ++i) bytes.insert(bytes.end(), {0xC1, 0x40});
        return bytes;
    };
    expect_outcomes({
        {"no-line.pcx", pcx(8, 0), kind(LoadFailureKind::damaged)},
        {"half-line.pcx", pcx(8, 4), kind(LoadFailureKind::damaged)},
        {"one-short.pcx", pcx(8, 7), kind(LoadFailureKind::damaged)},
        {"exact.pcx", pcx(8, 8), loads},
    });
}

TEST(HostileLoad, NamedPipeIsUnreadableWithoutWaitingForAWriter) {
#ifdef _WIN32
    GTEST_SKIP() << "a named pipe inside a folder (mkfifo) exists on POSIX systems only";
#else
    test_files::TempFolder folder;
    ASSERT_EQ(0, ::mkfifo(folder.file("pipe.png").c_str(), 0600));
    const auto loaded = core::load_picture(folder.file("pipe.png"), nullptr);
    ASSERT_FALSE(loaded.ok());
    EXPECT_STREQ("unreadable", kind_name(kind(loaded.error().kind)));
#endif
}

TEST(HostileLoad, MemoryEntryGivesWhatTheFileGives) {
    const Bytes file = small_png();
    const core::FileBytes png(file.begin(), file.end());
    const auto loaded = core::load_picture_from_memory(png, "PNG", gfx::decode_image_memory);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(3u, FreeImage_GetWidth(loaded.value().bitmap.get()));
    EXPECT_EQ(5, loaded.value().preview.height());
    const auto skipped = core::load_picture_from_memory(png, "png", nullptr);
    ASSERT_TRUE(skipped.ok());
    EXPECT_TRUE(skipped.value().preview.is_empty());
    EXPECT_FALSE(core::load_picture_from_memory(png, "bmp", nullptr).ok());
    EXPECT_FALSE(core::load_picture_from_memory({}, "png", nullptr).ok());
}

}  // namespace
