// Palette files: a table of good and malformed files for each format, the
// palette list built from folders, and the look-ups by name.

#include "core/palettes/palette_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/palettes/builtin_palettes.h"
#include "core/free_image_bitmap.h"
#include "core/palettes/palette_list.h"
#include "core/palettes/palette_names.h"
#include "hostile_file_support.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using core::ParseError;
using core::Rgb8;
using Kind = ParseError::Kind;

struct TextCase {
    const char* what;
    const char* extension;
    const char* text;
    std::vector<Rgb8> colours;  // expected when good
    Kind error;                 // expected when `colours` is empty
    int line;
};

const TextCase text_cases[] = {
    // GIMP
    {"gpl with name, columns, comments, names and CRLF",
     "gpl",
     "GIMP Palette\r\nName: Test\r\nColumns: 4\r\n# a comment\r\n\r\n  0   0   0\tBlack\r\n255 128 7 Orange one\r\n",
     {{0, 0, 0}, {255, 128, 7}},
     Kind::unreadable,
     0},
    {"gpl with a byte order mark and no final newline",
     "gpl",
     "\xEF\xBB\xBFGIMP Palette\n1 2 3",
     {{1, 2, 3}},
     Kind::unreadable,
     0},
    {"gpl without its header", "gpl", "Name: x\n1 2 3\n", {}, Kind::bad_header, 1},
    {"gpl with a channel above 255", "gpl", "GIMP Palette\n1 2 3\n1 256 3\n", {}, Kind::bad_number, 3},
    {"gpl with a word for a number", "gpl", "GIMP Palette\n1 two 3\n", {}, Kind::bad_number, 2},
    {"gpl with two numbers", "gpl", "GIMP Palette\n1 2\n", {}, Kind::bad_number, 2},
    {"gpl with a negative number", "gpl", "GIMP Palette\n-1 2 3\n", {}, Kind::bad_number, 2},
    {"gpl without colours", "gpl", "GIMP Palette\nName: empty\n# nothing\n", {}, Kind::no_colours, 0},
    // .hex
    {"hex with upper and lower case, # and blank lines",
     "hex",
     "ff0000\n\n#00Ff7a\r\n0a0b0c",
     {{255, 0, 0}, {0, 255, 122}, {10, 11, 12}},
     Kind::unreadable,
     0},
    {"hex with five digits", "hex", "ff0000\nabcde\n", {}, Kind::bad_number, 2},
    {"hex with a letter that is not hex", "hex", "ff00zz\n", {}, Kind::bad_number, 1},
    {"hex with alpha digits", "hex", "ff000080\n", {}, Kind::bad_number, 1},
    {"empty hex", "hex", "\n\n", {}, Kind::no_colours, 0},
    // JASC
    {"pal",
     "pal",
     "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n255 255 255\r\n9 8 7\r\n",
     {{0, 0, 0}, {255, 255, 255}, {9, 8, 7}},
     Kind::unreadable,
     0},
    {"pal with a fourth value", "pal", "JASC-PAL\n0100\n1\n1 2 3 255\n", {{1, 2, 3}}, Kind::unreadable, 0},
    {"pal with another header", "pal", "RIFF-PAL\n0100\n1\n1 2 3\n", {}, Kind::bad_header, 1},
    {"pal with another version", "pal", "JASC-PAL\n0200\n1\n1 2 3\n", {}, Kind::bad_header, 2},
    {"pal with a count that is no number", "pal", "JASC-PAL\n0100\nthree\n1 2 3\n", {}, Kind::bad_count, 3},
    {"pal with fewer colours than counted", "pal", "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n", {}, Kind::bad_count, 3},
    {"pal with more colours than counted", "pal", "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n", {}, Kind::bad_count, 5},
    {"pal with a bad number", "pal", "JASC-PAL\n0100\n2\n1 2 3\n4 5 300\n", {}, Kind::bad_number, 5},
    {"pal counting no colours", "pal", "JASC-PAL\n0100\n0\n", {}, Kind::no_colours, 3},
    {"pal counting 257 colours", "pal", "JASC-PAL\n0100\n257\n", {}, Kind::too_many_colours, 3},
    // Paint.NET
    {"txt with comments, ARGB, RGB, blank lines and CRLF",
     "txt",
     ";paint.net Palette File\r\n; Colors: 3\r\nFF102030\r\n\r\n  00ffEE01  \r\na0b0c0",
     {{0x10, 0x20, 0x30}, {0xff, 0xee, 0x01}, {0xa0, 0xb0, 0xc0}},
     Kind::unreadable,
     0},
    {"txt with a byte order mark", "txt", "\xEF\xBB\xBF;x\nFF000000", {{0, 0, 0}}, Kind::unreadable, 0},
    {"txt with seven digits", "txt", ";x\nFF000000\nF000000\n", {}, Kind::bad_number, 3},
    {"txt with a bad alpha digit", "txt", "GF000000\n", {}, Kind::bad_number, 1},
    {"txt with a bad colour digit", "txt", "FF00000G\n", {}, Kind::bad_number, 1},
    {"txt with a # before the colour", "txt", "#FF0000\n", {}, Kind::bad_number, 1},
    {"txt with a comment after the colour", "txt", "FF000000 ; black\n", {}, Kind::bad_number, 1},
    {"txt of comments only", "txt", ";paint.net Palette File\n;\n", {}, Kind::no_colours, 0},
};

// A file of `count` distinct colours in the format.
std::string many_colours(const std::string& extension, int count) {
    std::string text = extension == "gpl" ? "GIMP Palette\n" : "";
    for (int i = 0; i < count; ++i) {
        char line[32];
        if (extension == "gpl") {
            std::snprintf(line, sizeof line, "%d %d 0\n", i % 256, i / 256);
        } else {
            std::snprintf(line, sizeof line, "%02x%02x00\n", i % 256, i / 256);
        }
        text += line;
    }
    return text;
}

class PaletteFiles : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // A PNG of width x height whose pixel (x, y), top row first, is colour(x, y) with `alpha`.
    template <typename Colour>
    std::string write_png(const std::string& name, int width, int height, Colour colour, BYTE alpha = 255) const {
        const core::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 32));
        for (int y = 0; y < height; ++y) {
            BYTE* row = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
            for (int x = 0; x < width; ++x) {
                const Rgb8 c = colour(x, y);
                row[4 * x + FI_RGBA_RED] = c.r;
                row[4 * x + FI_RGBA_GREEN] = c.g;
                row[4 * x + FI_RGBA_BLUE] = c.b;
                row[4 * x + FI_RGBA_ALPHA] = (x == 0 && y == 0) ? alpha : 255;
            }
        }
        const std::string path = (folder_ / name).string();
        EXPECT_TRUE(FreeImage_Save(FIF_PNG, bitmap.get(), path.c_str(), 0));
        return path;
    }

    test_files::TempFolder temp_;
    const fs::path& folder_ = temp_.path();
};

std::string colours_text(const std::vector<Rgb8>& colours) {
    std::string text;
    for (const Rgb8 c : colours)
        text += "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    return text;
}

TEST_F(PaletteFiles, TextFormatsReadGoodFilesAndNameWhatIsWrongWithBadOnes) {
    int n = 0;
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("case" + std::to_string(n++) + "." + c.extension, c.text);
        const core::PaletteParse parsed = core::read_palette_file(path);
        if (!c.colours.empty()) {
            ASSERT_TRUE(parsed.ok()) << "error kind " << static_cast<int>(parsed.error().kind) << " line "
                                     << parsed.error().line;
            EXPECT_EQ(colours_text(parsed.value().colours), colours_text(c.colours));
            EXPECT_EQ(parsed.value().name, "case" + std::to_string(n - 1));
        } else {
            ASSERT_FALSE(parsed.ok()) << "read " << colours_text(parsed.value().colours);
            EXPECT_EQ(static_cast<int>(parsed.error().kind), static_cast<int>(c.error));
            EXPECT_EQ(parsed.error().line, c.line);
        }
    }
}

TEST_F(PaletteFiles, TwoHundredFiftySixColoursAreTheMost) {
    for (const std::string extension : {"gpl", "hex", "txt"}) {
        SCOPED_TRACE(extension);
        const core::PaletteParse full =
            core::read_palette_file(write("full." + extension, many_colours(extension, 256)));
        ASSERT_TRUE(full.ok());
        EXPECT_EQ(full.value().colours.size(), 256u);
        const core::PaletteParse over =
            core::read_palette_file(write("over." + extension, many_colours(extension, 257)));
        ASSERT_FALSE(over.ok());
        EXPECT_EQ(static_cast<int>(over.error().kind), static_cast<int>(Kind::too_many_colours));
        EXPECT_EQ(over.error().line, extension == "gpl" ? 258 : 257);
    }
}

TEST_F(PaletteFiles, PngGivesItsDistinctColoursInTheOrderFirstMet) {
    // Rows: red red green / blue red green: red, green, blue.
    const auto three = [](int x, int y) -> Rgb8 {
        if (x == 2) return {0, 255, 0};
        return (y == 1 && x == 0) ? Rgb8{0, 0, 255} : Rgb8{255, 0, 0};
    };
    const core::PaletteParse parsed = core::read_palette_file(write_png("three.PNG", 3, 2, three));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(colours_text(parsed.value().colours), colours_text({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));
    EXPECT_EQ(parsed.value().name, "three");

    // A transparent first pixel is not a colour.
    const core::PaletteParse keyed = core::read_palette_file(write_png("keyed.png", 3, 2, three, 0));
    ASSERT_TRUE(keyed.ok());
    EXPECT_EQ(colours_text(keyed.value().colours), colours_text({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}));

    const auto distinct = [](int x, int y) {
        return Rgb8{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y + x / 256), 7};
    };
    const core::PaletteParse full = core::read_palette_file(write_png("full.png", 16, 16, distinct));
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full.value().colours.size(), 256u);
    const core::PaletteParse over = core::read_palette_file(write_png("over.png", 257, 1, distinct));
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(static_cast<int>(over.error().kind), static_cast<int>(Kind::too_many_colours));

    const core::PaletteParse text = core::read_palette_file(write("text.png", "GIMP Palette\n1 2 3\n"));
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(static_cast<int>(text.error().kind), static_cast<int>(Kind::not_a_picture));
    std::ifstream in(folder_ / "full.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const core::PaletteParse damaged = core::read_palette_file(write("damaged.png", bytes.substr(0, bytes.size() / 2)));
    EXPECT_FALSE(damaged.ok()) << "half a PNG";
}

// An .ase file's bytes, big-endian, block by block.
class AseBytes {
public:
    explicit AseBytes(std::uint32_t blocks, std::uint16_t major = 1) {
        bytes_ = "ASEF";
        u16(major);
        u16(0);
        u32(blocks);
    }
    // A colour block: `model` ("RGB ", "Gray", "CMYK", "LAB ") and its values.
    AseBytes& colour(const std::string& name, const std::string& model, const std::vector<float>& values) {
        std::string block;
        std::swap(block, bytes_);
        u16(static_cast<std::uint16_t>(name.size() + 1));
        for (const char c : name) u16(static_cast<std::uint16_t>(c));
        u16(0);
        bytes_ += model;
        for (const float value : values) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            u32(bits);
        }
        u16(2);  // a normal colour, neither global nor spot
        return block_of(0x0001, block);
    }
    AseBytes& group_start(const std::string& name) {
        std::string block;
        std::swap(block, bytes_);
        u16(static_cast<std::uint16_t>(name.size() + 1));
        for (const char c : name) u16(static_cast<std::uint16_t>(c));
        u16(0);
        return block_of(0xC001, block);
    }
    AseBytes& group_end() {
        std::string block;
        std::swap(block, bytes_);
        return block_of(0xC002, block);
    }
    // A block of `type` whose length says `length` but holds `data`.
    AseBytes& raw_block(std::uint16_t type, std::uint32_t length, const std::string& data) {
        u16(type);
        u32(length);
        bytes_ += data;
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return {bytes_.begin(), bytes_.end()}; }

private:
    // bytes_ holds the block's data; `before` the file so far.
    AseBytes& block_of(std::uint16_t type, std::string& before) {
        std::swap(before, bytes_);
        const std::string data = before;
        raw_block(type, static_cast<std::uint32_t>(data.size()), data);
        return *this;
    }
    void u16(std::uint16_t v) { bytes_ += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)}; }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v >> 16));
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
    }

    std::string bytes_;
};

TEST_F(PaletteFiles, AseReadsRgbAndGreyColoursAndRefusesOthersWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<Rgb8> colours;  // expected when good
        Kind error;                 // expected when `colours` is empty
    } cases[] = {
        {"RGB and grey, in and out of groups",
         AseBytes(6)
             .colour("red", "RGB ", {1.0f, 0.0f, 0.0f})
             .group_start("greys")
             .colour("mid", "Gray", {0.5f})
             .colour("", "RGB ", {0.2f, 0.4f, 0.6f})
             .group_end()
             .colour("white", "Gray", {1.0f})
             .bytes(),
         {{255, 0, 0}, {128, 128, 128}, {51, 102, 153}, {255, 255, 255}},
         Kind::unreadable},
        {"bytes after the last block",
         [] {
             auto b = AseBytes(1).colour("x", "RGB ", {0.0f, 0.0f, 1.0f}).bytes();
             b.push_back(0);
             return b;
         }(),
         {{0, 0, 255}},
         Kind::unreadable},
        {"an unknown block passed over",
         AseBytes(2).raw_block(0x0042, 3, "abc").colour("x", "Gray", {0.0f}).bytes(),
         {{0, 0, 0}},
         Kind::unreadable},
        {"a CMYK colour",
         AseBytes(2).colour("a", "RGB ", {0, 0, 0}).colour("b", "CMYK", {0, 1, 0, 0}).bytes(),
         {},
         Kind::unsupported_colour_model},
        {"a Lab colour", AseBytes(1).colour("a", "LAB ", {50, 0, 0}).bytes(), {}, Kind::unsupported_colour_model},
        {"another signature",
         [] {
             auto b = AseBytes(1).colour("a", "Gray", {0}).bytes();
             b[3] = 'X';
             return b;
         }(),
         {},
         Kind::bad_header},
        {"version 2", AseBytes(1, 2).colour("a", "Gray", {0}).bytes(), {}, Kind::bad_header},
        {"only the signature", {'A', 'S', 'E', 'F'}, {}, Kind::bad_header},
        {"more blocks counted than there are", AseBytes(3).colour("a", "Gray", {0}).bytes(), {}, Kind::bad_count},
        {"a block longer than the file", AseBytes(1).raw_block(0x0001, 1000, "ab").bytes(), {}, Kind::bad_count},
        {"a colour block cut short",
         AseBytes(1).raw_block(0x0001, 6, std::string("\0\1\0\0RG", 6)).bytes(),
         {},
         Kind::bad_number},
        {"a name longer than its block",
         AseBytes(1).raw_block(0x0001, 2, std::string("\0\x09", 2)).bytes(),
         {},
         Kind::bad_number},
        {"an RGB colour of two values", AseBytes(1).colour("a", "RGB ", {0.0f, 0.0f}).bytes(), {}, Kind::bad_number},
        {"a value above 1", AseBytes(1).colour("a", "RGB ", {0.0f, 1.5f, 0.0f}).bytes(), {}, Kind::bad_number},
        {"a value that is no number", AseBytes(1).colour("a", "Gray", {nan}).bytes(), {}, Kind::bad_number},
        {"an unknown colour model", AseBytes(1).colour("a", "HSV ", {0, 0, 0}).bytes(), {}, Kind::bad_number},
        {"groups only", AseBytes(2).group_start("empty").group_end().bytes(), {}, Kind::no_colours},
        {"no blocks", AseBytes(0).bytes(), {}, Kind::no_colours},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("swatches.ase", std::string(c.bytes.begin(), c.bytes.end()));
        const core::PaletteParse parsed = core::read_palette_file(path);
        if (!c.colours.empty()) {
            ASSERT_TRUE(parsed.ok()) << "error kind " << static_cast<int>(parsed.error().kind);
            EXPECT_EQ(colours_text(parsed.value().colours), colours_text(c.colours));
            EXPECT_EQ(parsed.value().name, "swatches");
        } else {
            ASSERT_FALSE(parsed.ok()) << "read " << colours_text(parsed.value().colours);
            EXPECT_EQ(static_cast<int>(parsed.error().kind), static_cast<int>(c.error));
            EXPECT_EQ(parsed.error().line, 0);
        }
    }

    AseBytes full(256);
    for (int i = 0; i < 256; ++i) full.colour("", "Gray", {static_cast<float>(i) / 255.0f});
    const core::PaletteParse all = core::parse_ase(full.bytes(), "full");
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value().colours.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(all.value().colours[static_cast<std::size_t>(i)].g, i);
    AseBytes over(257);
    for (int i = 0; i < 257; ++i) over.colour("", "Gray", {0.5f});
    ASSERT_FALSE(core::parse_ase(over.bytes(), "over").ok());
    EXPECT_EQ(static_cast<int>(core::parse_ase(over.bytes(), "over").error().kind),
              static_cast<int>(Kind::too_many_colours));
}

core::FreeImageBitmap one_colour(int width, int height) {
    core::FreeImageBitmap bitmap(FreeImage_Allocate(width, height, 8));
    RGBQUAD* colours = FreeImage_GetPalette(bitmap.get());
    for (int i = 0; i < 256; ++i) colours[i].rgbRed = colours[i].rgbGreen = colours[i].rgbBlue = static_cast<BYTE>(i);
    return bitmap;
}

// A palette picture gets a picture's checks before it is decoded: no more
// pixels than a picture may have, and data enough for its header's size (so a
// small file in a palette folder cannot cost gigabytes at every start).
TEST_F(PaletteFiles, PngIsCheckedLikeAPictureBeforeItIsDecoded) {
    // 16000 x 16000, one bit a pixel: 256 megapixels in 32 MB that deflate to about 32 KB.
    const core::FreeImageBitmap huge(FreeImage_Allocate(16000, 16000, 1));
    ASSERT_NE(huge, nullptr);
    const hostile_files::Bytes few_zeros = {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    const struct {
        const char* what;
        hostile_files::Bytes bytes;
        Kind error;
    } cases[] = {
        {"a whole picture of 256 megapixels", hostile_files::encoded(huge.get(), FIF_PNG), Kind::too_large},
        {"an RGBA header of 40000 x 40000 without its pixels", hostile_files::png_file(40000, 40000, 8, 6, few_zeros),
         Kind::too_large},
        {"a header of 10000 x 10000 without its pixels", hostile_files::png_file(10000, 10000, 8, 0, few_zeros),
         Kind::not_a_picture},
        // Inside a picture's budget, far outside a palette's: refused from the header.
        {"one colour, 15811 x 15811", hostile_files::encoded(one_colour(15811, 15811).get(), FIF_PNG), Kind::too_large},
        {"one colour, 4097 x 1", hostile_files::encoded(one_colour(4097, 1).get(), FIF_PNG), Kind::too_large},
        {"one colour, 1001 x 1000", hostile_files::encoded(one_colour(1001, 1000).get(), FIF_PNG), Kind::too_large},
    };
    for (const auto& c : cases) {
        const core::PaletteParse parsed = core::parse_png_palette(c.bytes, "big");
        ASSERT_FALSE(parsed.ok()) << c.what << ": read " << parsed.value().colours.size() << " colours";
        EXPECT_EQ(static_cast<int>(parsed.error().kind), static_cast<int>(c.error)) << c.what;
    }
}

TEST_F(PaletteFiles, PicturesUpToAPalettesBudgetAreRead) {
    const core::PaletteParse parsed =
        core::parse_png_palette(hostile_files::encoded(one_colour(1000, 1000).get(), FIF_PNG), "wide");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().colours.size(), 1u);
}

#ifndef _WIN32
// Whatever bears a palette's name in the folder is listed, never opened when it
// is no plain file (a pipe would block the start), and each gets its line.
TEST_F(PaletteFiles, EntriesThatAreNoPlainFilesAreLeftOutWithAReason) {
    const fs::path folder = folder_ / "odd";
    fs::create_directories(folder / "folder.gpl");
    ASSERT_EQ(::mkfifo((folder / "pipe.gpl").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero.hex");
    fs::create_symlink(folder / "loop.pal", folder / "loop.pal");
    fs::create_directories(folder / "not-a-palette-folder");
    std::ofstream(folder / "good.hex") << "ff0000\n";
    const struct {
        const char* name;
        Kind error;
    } cases[] = {
        {"folder.gpl", Kind::not_a_file},
        {"pipe.gpl", Kind::not_a_file},
        {"zero.hex", Kind::not_a_file},
        {"loop.pal", Kind::link_loop},
    };
    const core::PaletteList list = core::palette_list({folder.string()});
    EXPECT_EQ(list.choices.back().palette.name, "good");
    ASSERT_EQ(list.failures.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto failure = std::find_if(list.failures.begin(), list.failures.end(),
                                          [&](const auto& f) { return fs::path(f.path).filename() == c.name; });
        ASSERT_NE(failure, list.failures.end()) << c.name << " was left out silently";
        EXPECT_EQ(static_cast<int>(failure->error.kind), static_cast<int>(c.error)) << c.name;
    }
}
#endif

TEST_F(PaletteFiles, MissingFilesAndUnknownFormatsAreErrors) {
    EXPECT_EQ(static_cast<int>(core::read_palette_file((folder_ / "missing.gpl").string()).error().kind),
              static_cast<int>(Kind::unreadable));
    EXPECT_EQ(static_cast<int>(core::read_palette_file(write("notes.doc", "ff0000\n")).error().kind),
              static_cast<int>(Kind::unknown_format));
}

TEST_F(PaletteFiles, FilesBeyondTheSizeLimitAreLeftOutUnread) {
    // Sparse files: the size is what counts, not what is in them.
    for (const std::uintmax_t size : {core::max_palette_file_bytes, core::max_palette_file_bytes + 1}) {
        const std::string path = write("big.hex", "ff0000\n");
        fs::resize_file(path, size);
        const core::PaletteParse parsed = core::read_palette_file(path);
        const bool over = size > core::max_palette_file_bytes;
        ASSERT_FALSE(parsed.ok()) << size;  // the padding is no colour either way
        EXPECT_EQ(over, parsed.error().kind == Kind::file_too_large) << size;
    }
}

TEST_F(PaletteFiles, ListHasBuiltInsThenFilesByNameAndReadsEachWhenChosen) {
    const fs::path user = folder_ / "user";
    const fs::path installed = folder_ / "installed";
    fs::create_directories(user / "sub");
    fs::create_directories(installed);
    std::ofstream(user / "zebra.hex") << "000000\nffffff\n";
    std::ofstream(user / "broken.gpl") << "GIMP Palette\n1 2 x\n";
    std::ofstream(user / ".hidden.hex") << "123456\n";
    std::ofstream(user / "sub" / "deeper.hex") << "123456\n";
    std::ofstream(installed / "apple.pal") << "JASC-PAL\n0100\n1\n1 2 3\n";
    std::ofstream(installed / "empty.hex") << "";

    core::PaletteList list = core::palette_list({user.string(), installed.string(), (folder_ / "none").string()});
    const std::size_t builtins = core::builtin_palettes().size();
    ASSERT_EQ(list.choices.size(), builtins + 4);
    EXPECT_TRUE(list.failures.empty()) << "only names are read while listing";
    const struct {
        const char* id;
        fs::path file;
        std::optional<Kind> error;
        std::size_t colours;
    } cases[] = {
        {"apple", installed / "apple.pal", std::nullopt, 1},
        {"broken", user / "broken.gpl", Kind::bad_number, 0},
        {"empty", installed / "empty.hex", Kind::no_colours, 0},
        {"zebra", user / "zebra.hex", std::nullopt, 3},
    };
    // Three colours now, two when listed: what is read is the file as it is
    // when chosen.
    std::ofstream(user / "zebra.hex") << "000000\n808080\nffffff\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        core::PaletteChoice& choice = list.choices[builtins + i];
        const auto& c = cases[i];
        EXPECT_EQ(choice.id, c.id);
        EXPECT_EQ(choice.palette.name, c.id);
        EXPECT_EQ(choice.unread_file, c.file.string()) << c.id;
        EXPECT_TRUE(choice.palette.colours.empty()) << c.id << " was read while listing";
        const auto read = core::read_palette_choice(choice);
        EXPECT_EQ(read.ok(), !c.error.has_value()) << c.id;
        if (c.error) {
            EXPECT_EQ(static_cast<int>(read.error().kind), static_cast<int>(*c.error)) << c.id;
            EXPECT_EQ(choice.unread_file, c.file.string()) << c.id << ": a failed read changes nothing";
        } else {
            EXPECT_TRUE(choice.unread_file.empty()) << c.id;
        }
        EXPECT_EQ(choice.palette.colours.size(), c.colours) << c.id;
    }
}

TEST_F(PaletteFiles, NamesFindBuiltInsFilesAndDitheringModes) {
    const std::vector<core::PaletteChoice>& builtins = core::builtin_palettes();
    const std::vector<std::string> ids{"1bit",      "grey4",     "grey16",     "gameboy",    "pico8",     "cga",
                                       "adaptive4", "adaptive8", "adaptive16", "adaptive32", "adaptive64"};
    const std::vector<std::size_t> sizes{2, 4, 16, 4, 16, 16, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto found = core::palette_by_name(ids[i], builtins);
        ASSERT_TRUE(found.ok()) << ids[i];
        ASSERT_TRUE(found.value().choice.has_value()) << ids[i];
        EXPECT_EQ(found.value().choice->id, ids[i]);
        EXPECT_EQ(found.value().choice->palette.colours.size(), sizes[i]) << ids[i];
    }
    EXPECT_EQ(core::palette_by_name("adaptive16", builtins).value().choice->adaptive_size, 16);
    // Any adaptive size from 2 to 256, written plainly, whether listed or not.
    for (const auto& [name, size] : std::vector<std::pair<std::string, int>>{
             {"adaptive2", 2}, {"adaptive3", 3}, {"adaptive64", 64}, {"adaptive100", 100}, {"adaptive256", 256}}) {
        const auto found = core::palette_by_name(name, builtins);
        ASSERT_TRUE(found.ok() && found.value().choice.has_value()) << name;
        EXPECT_EQ(found.value().choice->id, name);
        EXPECT_EQ(found.value().choice->adaptive_size, size) << name;
        EXPECT_TRUE(found.value().choice->palette.colours.empty()) << name;
    }
    for (const char* name : {"adaptive1", "adaptive0", "adaptive257", "adaptive1000", "adaptive08", "adaptive",
                             "adaptive-4", "adaptive+4", "adaptive 8", "adaptive8x", "Adaptive8"}) {
        const auto found = core::palette_by_name(name, builtins);
        EXPECT_FALSE(found.ok()) << name;
    }
    EXPECT_EQ(colours_text(core::palette_by_name("gameboy", builtins).value().choice->palette.colours),
              colours_text({{0x0f, 0x38, 0x0f}, {0x30, 0x62, 0x30}, {0x8b, 0xac, 0x0f}, {0x9b, 0xbc, 0x0f}}));

    const auto off = core::palette_by_name("off", builtins);
    ASSERT_TRUE(off.ok());
    EXPECT_FALSE(off.value().choice.has_value());

    const std::string path = write("mine.hex", "102030\n");
    const auto by_path = core::palette_by_name(path, builtins);
    ASSERT_TRUE(by_path.ok());
    EXPECT_EQ(by_path.value().choice->id, "mine");
    EXPECT_EQ(colours_text(by_path.value().choice->palette.colours), colours_text({{16, 32, 48}}));

    const auto unknown = core::palette_by_name("pico9", builtins);
    ASSERT_FALSE(unknown.ok());
    EXPECT_FALSE(unknown.error().file_error.has_value());
    const auto bad_file = core::palette_by_name(write("bad.hex", "xyz\n"), builtins);
    ASSERT_FALSE(bad_file.ok());
    ASSERT_TRUE(bad_file.error().file_error.has_value());
    EXPECT_EQ(static_cast<int>(bad_file.error().file_error->kind), static_cast<int>(Kind::bad_number));
    EXPECT_EQ(core::palette_names(builtins).front(), "off");
    EXPECT_EQ(core::palette_names(builtins).size(), builtins.size() + 1);

    const std::vector<std::pair<std::string, core::Dither>> dithers{
        {"none", core::Dither::none},
        {"ordered4", core::Dither::ordered4},
        {"ordered8", core::Dither::ordered8},
        {"floyd-steinberg", core::Dither::floyd_steinberg},
        {"atkinson", core::Dither::atkinson},
        {"ordered2", core::Dither::ordered2},
        {"jarvis-judice-ninke", core::Dither::jarvis_judice_ninke},
        {"stucki", core::Dither::stucki},
        {"burkes", core::Dither::burkes},
        {"sierra", core::Dither::sierra},
        {"sierra-lite", core::Dither::sierra_lite}};
    for (const auto& [name, dither] : dithers) {
        ASSERT_EQ(core::dither_by_name(name), dither) << name;
        EXPECT_EQ(core::dither_id(dither), name);
    }
    EXPECT_FALSE(core::dither_by_name("floyd").has_value());
    // Every mode has a name of its own, so each can be asked for.
    for (const core::Dither dither : core::all_dithers())
        EXPECT_EQ(core::dither_by_name(core::dither_id(dither)), dither);
}

}  // namespace
