// The palette step in the core's rebuild: indexed outputs whose enlargements
// repeat the indices, the files they save as, and "off" giving back the
// outputs of a program without palettes.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/palettes/builtin_palettes.h"
#include "base/paths.h"
#include "core/files/output_files.h"
#include "core/palettes/palette_names.h"
#include "core/pixelation.h"
#include "core/palettes/quantize.h"
#include "document_test_support.h"
#include "editor/display_image.h"
#include "palette_test_support.h"

namespace {

using core::Dither;
using core::Pixelation;
using core::Rgb8;
using test_support::Bgra;

core::PaletteChoice builtin(const std::string& id) {
    return *core::palette_by_name(id, core::builtin_palettes()).value().choice;
}

// A 90 x 70 picture of colour stripes and a grey ramp; transparent on the
// left edge when `with_alpha`.
core::FreeImageBitmap stripes(bool with_alpha) {
    return test_support::make_bitmap(90, 70, with_alpha ? 32 : 24, [with_alpha](int x, int y) {
        const auto ramp = static_cast<std::uint8_t>(x * 255 / 89);
        Bgra c = y < 35 ? Bgra{ramp, static_cast<std::uint8_t>(255 - ramp), static_cast<std::uint8_t>(y * 7), 255}
                        : Bgra{ramp, ramp, ramp, 255};
        if (with_alpha && x < 12) c.a = 0;
        return c;
    });
}

// The bytes of a bitmap's rows (padding aside), bottom row first.
std::string pixel_bytes(FIBITMAP* bitmap) {
    std::string bytes;
    const unsigned row = FreeImage_GetWidth(bitmap) * FreeImage_GetBPP(bitmap) / 8;
    for (unsigned y = 0; y < FreeImage_GetHeight(bitmap); ++y) {
        const BYTE* line = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        bytes.append(reinterpret_cast<const char*>(line), row);
    }
    return bytes;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct PngChunk {
    std::string type;
    std::string data;
};

// The chunks of a PNG file, read straight from its bytes.
std::vector<PngChunk> png_chunks(const std::string& png) {
    std::vector<PngChunk> chunks;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

const PngChunk* find_chunk(const std::vector<PngChunk>& chunks, const std::string& type) {
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == type) return &chunk;
    }
    return nullptr;
}

std::string palette_chunk_of(const std::vector<Rgb8>& colours) {
    std::string data;
    for (const Rgb8 c : colours) data += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    return data;
}

TEST(PaletteOutputs, SameChoiceIsNoRebuildAndEachChangeIsOne) {
    Pixelation pixelation(stripes(false));
    const auto start = pixelation.version();
    pixelation.set_dither(Dither::floyd_steinberg);
    EXPECT_EQ(pixelation.version(), start) << "dithering without a palette rebuilt";
    pixelation.set_palette(std::nullopt);
    EXPECT_EQ(pixelation.version(), start) << "off again rebuilt";
    pixelation.set_palette(builtin("pico8"));
    EXPECT_EQ(pixelation.version(), start + 1);
    pixelation.set_palette(builtin("pico8"));
    EXPECT_EQ(pixelation.version(), start + 1) << "the same palette again rebuilt";
    pixelation.set_dither(Dither::floyd_steinberg);
    EXPECT_EQ(pixelation.version(), start + 1) << "the same dithering again rebuilt";
    pixelation.set_dither(Dither::ordered8);
    EXPECT_EQ(pixelation.version(), start + 2);
    pixelation.set_palette(builtin("cga"));
    EXPECT_EQ(pixelation.version(), start + 3);
}

TEST(PaletteOutputs, DitherStrengthRebuildsOnlyWithAPaletteAndWhenItChanges) {
    Pixelation pixelation(stripes(false));
    const auto start = pixelation.version();
    EXPECT_EQ(pixelation.dither_strength(), core::max_dither_strength);
    pixelation.set_dither_strength(40);
    EXPECT_EQ(pixelation.version(), start) << "a strength without a palette rebuilt";
    EXPECT_EQ(pixelation.dither_strength(), 40);
    pixelation.set_dither(Dither::floyd_steinberg);
    pixelation.set_palette(builtin("pico8"));
    EXPECT_EQ(pixelation.version(), start + 1);
    pixelation.set_dither_strength(40);
    EXPECT_EQ(pixelation.version(), start + 1) << "the same strength again rebuilt";
    pixelation.set_dither_strength(100);
    EXPECT_EQ(pixelation.version(), start + 2);
    pixelation.set_dither_strength(130);
    EXPECT_EQ(pixelation.version(), start + 2) << "a strength past 100 is 100, which it was";

    // At 0 the outputs are those of no dithering, byte for byte.
    pixelation.set_dither_strength(0);
    EXPECT_EQ(pixelation.version(), start + 3);
    const std::string at_zero = pixel_bytes(pixelation.output(0));
    pixelation.set_dither(Dither::none);
    pixelation.set_dither_strength(100);
    EXPECT_EQ(pixel_bytes(pixelation.output(0)), at_zero);
    pixelation.set_dither(Dither::floyd_steinberg);
    EXPECT_NE(pixel_bytes(pixelation.output(0)), at_zero) << "the stripes are not dithered at all";
}

TEST(PaletteOutputs, EnlargementsRepeatTheIndicesAndKeepPaletteAndTransparency) {
    for (const bool with_alpha : {false, true}) {
        for (const char* id : {"gameboy", "pico8", "adaptive16"}) {
            SCOPED_TRACE(std::string(id) + (with_alpha ? " with transparency" : ""));
            Pixelation pixelation(stripes(with_alpha));
            pixelation.set_target_size(16);
            pixelation.set_dither(Dither::floyd_steinberg);
            pixelation.set_palette(builtin(id));
            FIBITMAP* small = pixelation.output(0);
            ASSERT_EQ(FreeImage_GetBPP(small), 8u);
            ASSERT_EQ(FreeImage_GetColorType(small), FIC_PALETTE);
            const std::vector<Rgb8>& colours = pixelation.palette_colours();
            const int n = static_cast<int>(colours.size());
            ASSERT_GT(n, 0);
            EXPECT_EQ(pixelation.palette_entries(), n + (with_alpha ? 1 : 0));
            EXPECT_EQ(FreeImage_GetTransparencyCount(small), with_alpha ? static_cast<unsigned>(n + 1) : 0u);
            const RGBQUAD* entries = FreeImage_GetPalette(small);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(Rgb8({entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue}),
                          colours[static_cast<std::size_t>(i)])
                    << "entry " << i;
            }
            for (int i = 1; i < Pixelation::output_count; ++i) {
                FIBITMAP* big = pixelation.output(i);
                const int factor = 1 << i;
                ASSERT_EQ(FreeImage_GetBPP(big), 8u) << "output " << i;
                ASSERT_EQ(FreeImage_GetWidth(big), 16u * factor);
                EXPECT_EQ(0, std::memcmp(FreeImage_GetPalette(big), entries, 256 * sizeof(RGBQUAD))) << "output " << i;
                ASSERT_EQ(FreeImage_GetTransparencyCount(big), FreeImage_GetTransparencyCount(small)) << "output " << i;
                EXPECT_EQ(0, std::memcmp(FreeImage_GetTransparencyTable(big), FreeImage_GetTransparencyTable(small),
                                         FreeImage_GetTransparencyCount(small)));
                for (unsigned y = 0; y < FreeImage_GetHeight(big); ++y) {
                    for (unsigned x = 0; x < FreeImage_GetWidth(big); ++x) {
                        ASSERT_EQ(FreeImage_GetScanLine(big, static_cast<int>(y))[x],
                                  FreeImage_GetScanLine(small, static_cast<int>(y) / factor)[x / factor])
                            << "output " << i << " at " << x << ", " << y;
                    }
                }
            }
            // Every opaque pixel one of the colours; transparent ones exactly the left edge.
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const BYTE index = FreeImage_GetScanLine(small, y)[x];
                    const bool transparent = with_alpha && x < 2;  // 12 of 90 columns
                    EXPECT_EQ(index == n, transparent) << x << ", " << y;
                    if (!transparent) {
                        EXPECT_LT(index, n);
                    }
                }
            }
        }
    }
}

TEST(PaletteOutputs, OffGivesBackTheOutputsOfNoPalette) {
    for (const bool with_alpha : {false, true}) {
        Pixelation plain(stripes(with_alpha));
        Pixelation toggled(stripes(with_alpha));
        toggled.set_palette(builtin("adaptive8"));
        toggled.set_dither(Dither::atkinson);
        toggled.set_palette(std::nullopt);
        EXPECT_EQ(toggled.palette_entries(), 0);
        EXPECT_TRUE(toggled.palette_colours().empty());
        for (int i = 0; i < Pixelation::output_count; ++i) {
            ASSERT_EQ(FreeImage_GetBPP(plain.output(i)), FreeImage_GetBPP(toggled.output(i)));
            EXPECT_TRUE(pixel_bytes(plain.output(i)) == pixel_bytes(toggled.output(i)))
                << "output " << i << (with_alpha ? " with alpha" : "");
        }
    }
}

TEST(PaletteOutputs, AdaptiveOutputsAreTheSameBytesOnEveryRun) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        Pixelation pixelation(stripes(false));
        pixelation.set_target_size(64);
        pixelation.set_dither(Dither::floyd_steinberg);
        pixelation.set_palette(builtin("adaptive32"));
        const std::string bytes =
            pixel_bytes(pixelation.output(0)) + test_support::colour_list(pixelation.palette_colours());
        if (run == 0) first = bytes;
        EXPECT_TRUE(bytes == first) << "run " << run;
    }
}

TEST(PaletteOutputs, SavedFilesAreIndexedPngsWithExactlyThePalette) {
    test_support::TempFolder folder;
    for (const bool with_alpha : {false, true}) {
        SCOPED_TRACE(with_alpha ? "with transparency" : "opaque");
        Pixelation pixelation(stripes(with_alpha));
        pixelation.set_target_size(8);
        pixelation.set_palette(builtin("pico8"));
        const std::string chosen = folder.file(with_alpha ? "alpha.png" : "opaque.png");
        ASSERT_TRUE(core::save_outputs(pixelation, chosen).ok());
        std::string expected_palette = palette_chunk_of(builtin("pico8").palette.colours);
        if (with_alpha) expected_palette += std::string(3, '\0');
        for (int i = 0; i < Pixelation::output_count; ++i) {
            const std::string name = core::output_file_name(base::without_extension(chosen), i);
            const std::vector<PngChunk> chunks = png_chunks(file_bytes(name));
            ASSERT_FALSE(chunks.empty()) << name;
            ASSERT_EQ(chunks[0].type, "IHDR");
            EXPECT_EQ(static_cast<int>(chunks[0].data[8]), 8) << name << ": bit depth";
            EXPECT_EQ(static_cast<int>(chunks[0].data[9]), 3) << name << ": colour type";
            const PngChunk* plte = find_chunk(chunks, "PLTE");
            ASSERT_NE(plte, nullptr) << name;
            EXPECT_TRUE(plte->data == expected_palette) << name << ": PLTE of " << plte->data.size() / 3 << " entries";
            const PngChunk* trns = find_chunk(chunks, "tRNS");
            if (with_alpha) {
                ASSERT_NE(trns, nullptr) << name;
                EXPECT_TRUE(trns->data == std::string(16, '\xff') + std::string(1, '\0')) << name;
            } else {
                EXPECT_EQ(trns, nullptr) << name;
            }
            // And a decoder reads back the same indices and palette.
            const core::FreeImageBitmap read(FreeImage_Load(FIF_PNG, name.c_str(), 0));
            ASSERT_TRUE(read) << name;
            ASSERT_EQ(FreeImage_GetBPP(read.get()), 8u);
            EXPECT_TRUE(pixel_bytes(read.get()) == pixel_bytes(pixelation.output(i))) << name;
        }
    }
}

TEST(PaletteOutputs, AFullPaletteGivesItsLastEntryToTransparency) {
    std::vector<Rgb8> greys;
    for (int i = 0; i < 256; ++i) greys.push_back(test_support::grey(i));
    // The top-left pixel transparent; the rest white, whose nearest grey is the last entry.
    const core::RgbaPixels pixels = test_support::rgba_picture(
        4, 4, [](int, int) { return test_support::grey(255); },
        [](int x, int y) { return static_cast<std::uint8_t>(x == 0 && y == 0 ? 0 : 255); });
    const core::FreeImageBitmap indexed = core::quantize(pixels, greys, Dither::none);
    ASSERT_TRUE(indexed);
    EXPECT_EQ(FreeImage_GetTransparencyCount(indexed.get()), 256u);
    EXPECT_EQ(FreeImage_GetTransparencyTable(indexed.get())[255], 0);
    EXPECT_EQ(FreeImage_GetTransparencyTable(indexed.get())[254], 255);
    EXPECT_EQ(FreeImage_GetScanLine(indexed.get(), 3)[0], 255) << "the transparent pixel";
    EXPECT_EQ(FreeImage_GetScanLine(indexed.get(), 3)[1], 254) << "white, without the given-up entry";
    EXPECT_EQ(core::used_palette_entries(indexed.get(), 256), 256);
}

TEST(PaletteOutputs, DisplayImageShowsThePaletteColours) {
    Pixelation pixelation(stripes(true));
    pixelation.set_palette(builtin("gameboy"));
    const gfx::Image image = editor::display_image_from_bitmap(pixelation.output(0), gfx::Canvas());
    const base::PixelBuffer& pixels = image.pixels();
    ASSERT_EQ(pixels.format(), base::PixelFormat::bgra32);
    const std::vector<Rgb8>& colours = builtin("gameboy").palette.colours;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const std::uint8_t* p = pixels.row(y) + 4 * x;
            if (p[3] == 0) continue;  // transparent
            ASSERT_EQ(p[3], 255);
            const Rgb8 shown{p[2], p[1], p[0]};
            EXPECT_NE(std::find(colours.begin(), colours.end(), shown), colours.end()) << x << ", " << y;
        }
    }
}

}  // namespace
