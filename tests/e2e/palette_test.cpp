// P, Shift+P and D on the real program: the palette's caption and swatches,
// results drawn only in the palette's colours, indexed files from S, and
// "off" giving back exactly what the program showed and wrote before.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Milliseconds key_timeout(4000);
constexpr Milliseconds after_dialog(1000);
constexpr Milliseconds modifier_hold(100);

constexpr int photo_width = 600;
constexpr int photo_height = 400;

// The default results: 32 x 32 from (30, 334) and x4, 128 x 128 from (350, 236).
constexpr int result_left = 30;
constexpr int result_top = 334;
constexpr int result_size = 32;
constexpr int zoomed_left = 350;
constexpr int zoomed_top = 236;
constexpr int zoomed_size = 128;
constexpr int result_tolerance = 3;

// The palette's corner: caption baseline y 416 from x 480, swatches of 16
// pixels from (480, 426), 16 a row.
constexpr int corner_left = 480;
constexpr int caption_top = 400;
constexpr int caption_bottom = 420;
constexpr int swatch_left = 480;
constexpr int swatch_top = 426;
constexpr int swatch_cell = 16;

const std::vector<Rgb> one_bit{{0, 0, 0}, {255, 255, 255}};
const std::vector<Rgb> pico8{{0x00, 0x00, 0x00}, {0x1d, 0x2b, 0x53}, {0x7e, 0x25, 0x53}, {0x00, 0x87, 0x51},
                             {0xab, 0x52, 0x36}, {0x5f, 0x57, 0x4f}, {0xc2, 0xc3, 0xc7}, {0xff, 0xf1, 0xe8},
                             {0xff, 0x00, 0x4d}, {0xff, 0xa3, 0x00}, {0xff, 0xec, 0x27}, {0x00, 0xe4, 0x36},
                             {0x29, 0xad, 0xff}, {0x83, 0x76, 0x9c}, {0xff, 0x77, 0xa8}, {0xff, 0xcc, 0xaa}};

bool in_palette(Rgb colour, const std::vector<Rgb>& palette) {
    return std::any_of(palette.begin(), palette.end(), [&](Rgb p) { return is_near(colour, p, result_tolerance); });
}

// Every pixel of both results is one of the palette's colours; the first that is not, else "".
std::string off_palette_pixel(const RgbImage& shot, const std::vector<Rgb>& palette) {
    const struct {
        int left, top, size;
    } regions[] = {{result_left, result_top, result_size}, {zoomed_left, zoomed_top, zoomed_size}};
    for (const auto& r : regions) {
        for (int y = r.top; y < r.top + r.size; ++y) {
            for (int x = r.left; x < r.left + r.size; ++x) {
                if (!in_palette(shot.pixel(x, y), palette)) {
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + to_string(shot.pixel(x, y));
                }
            }
        }
    }
    return "";
}

// The swatches show the palette's colours in order, 16 a row.
bool shows_swatches(const RgbImage& shot, const std::vector<Rgb>& palette) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int x = swatch_left + static_cast<int>(i % 16) * swatch_cell + swatch_cell / 2;
        const int y = swatch_top + static_cast<int>(i / 16) * swatch_cell + swatch_cell / 2;
        if (!is_near(shot.pixel(x, y), palette[i], result_tolerance)) return false;
    }
    return true;
}

bool shows_palette(const RgbImage& shot, const std::vector<Rgb>& palette) {
    return shows_swatches(shot, palette) && off_palette_pixel(shot, palette).empty() &&
           count_glyph_pixels(shot, corner_left, caption_top, 800, caption_bottom, black) > 40;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The PNG's colour type (IHDR) and its PLTE chunk's data ("" when it has none).
struct PngFacts {
    int colour_type = -1;
    std::string palette;
};

PngFacts png_facts(const std::string& png) {
    PngFacts facts;
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(png[i])); };
        const std::size_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR" && length >= 10) facts.colour_type = static_cast<int>(byte(at + 8 + 9));
        if (type == "PLTE") facts.palette = png.substr(at + 8, length);
        at += 12 + length;
    }
    return facts;
}

std::string palette_bytes(const std::vector<Rgb>& palette) {
    std::string bytes;
    for (const Rgb c : palette) bytes += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    return bytes;
}

class Palettes : public TessoraTest {
protected:
    void SetUp() override {
        TessoraTest::SetUp();
        photo_ = write_block_photo("photo.png", FIF_PNG, photo_width, photo_height);
        out_dir_ = temp().file("out");
        fs::create_directories(out_dir_);
    }

    // S into the out folder as <base>.png; the five files' bytes.
    std::vector<std::string> save(TessoraApp& app, const std::string& base) {
        EXPECT_TRUE(save_outputs_as(app, out_dir_ + "/" + base + ".png"));
        std::vector<std::string> files;
        for (const int factor : {1, 2, 4, 8, 16}) {
            const std::string path = out_dir_ + "/" + base + "_" + std::to_string(factor) + ".png";
            const auto deadline = std::chrono::steady_clock::now() + files_timeout;
            while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) sleep_for(Milliseconds(100));
            files.push_back(file_bytes(path));
        }
        sleep_for(Milliseconds(300));
        for (std::size_t i = 0; i < files.size(); ++i) {
            files[i] = file_bytes(out_dir_ + "/" + base + "_" + std::to_string(1 << i) + ".png");
        }
        return files;
    }

    // A key that changes the screen, and the wait for the change; with a
    // modifier, the modifier is held over several frames, as a person does.
    // A key sent while the window is getting its focus back from a dialog
    // can be lost: then it is sent once more.
    testing::AssertionResult press_and_wait(TessoraApp& app, const std::string& key, const std::string& modifier = "") {
        const RgbImage before = app.settled_screenshot();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!modifier.empty()) {
                desktop().key_down(modifier);
                sleep_for(modifier_hold);
            }
            desktop().key(key);
            if (!modifier.empty()) {
                sleep_for(modifier_hold);
                desktop().key_up(modifier);
            }
            const RgbImage after =
                app.wait_for_screen([&](const RgbImage& s) { return !region_equals(s, 0, 0, before, 0); }, key_timeout);
            if (!region_equals(after, 0, 0, before, 0)) return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "the screen did not change after " << key;
    }

    std::string photo_;
    std::string out_dir_;
};

TEST_F(Palettes, PShowsThePaletteSSavesIndexedFilesAndOffGivesTodaysBytes) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    const RgbImage before = app->settled_screenshot();
    EXPECT_EQ(count_glyph_pixels(before, corner_left, caption_top, 800, caption_bottom, black), 0)
        << "a caption in the palette corner while no palette is on";
    const std::vector<std::string> plain_files = save(*app, "plain");
    sleep_for(after_dialog);

    // P: 1-bit, with its two swatches and the caption; the results black and white only.
    ASSERT_TRUE(press_and_wait(*app, "p"));
    RgbImage shot = app->wait_for_screen([](const RgbImage& s) { return shows_palette(s, one_bit); }, change_timeout);
    EXPECT_TRUE(shows_swatches(shot, one_bit)) << "1-bit swatches";
    EXPECT_EQ(off_palette_pixel(shot, one_bit), "") << "a result pixel that is not black or white";
    // Nothing else moved: outside the results and the palette corner the screen is as before.
    for (int y = 0; y < 600; y += 3) {
        for (int x = 0; x < 800; x += 3) {
            const bool result =
                (x >= result_left && x < result_left + result_size && y >= result_top &&
                 y < result_top + result_size) ||
                (x >= zoomed_left && x < zoomed_left + zoomed_size && y >= zoomed_top && y < zoomed_top + zoomed_size);
            const bool corner = x >= corner_left && y >= caption_top;
            if (!result && !corner && shot.pixel(x, y) != before.pixel(x, y)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed: " << to_string(before.pixel(x, y)) << " -> "
                              << to_string(shot.pixel(x, y));
                x = 800;
                y = 600;
            }
        }
    }

    // P four more times: grey 4, grey 16, Game Boy, PICO-8; then D (ordered 4x4).
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(press_and_wait(*app, "p")) << "P number " << i + 2;
    ASSERT_TRUE(press_and_wait(*app, "d"));
    shot = app->wait_for_screen([](const RgbImage& s) { return shows_palette(s, pico8); }, change_timeout);
    EXPECT_TRUE(shows_swatches(shot, pico8)) << "PICO-8 swatches";
    EXPECT_EQ(off_palette_pixel(shot, pico8), "") << "a result pixel that is not a PICO-8 colour";

    // S: five indexed PNGs whose palette is PICO-8's, x2..x16 the same pixels enlarged.
    const std::vector<std::string> indexed_files = save(*app, "pico");
    const RgbImage small = RgbImage::load(out_dir_ + "/pico_1.png");
    ASSERT_EQ(small.width(), 32);
    for (std::size_t i = 0; i < indexed_files.size(); ++i) {
        SCOPED_TRACE("pico_" + std::to_string(1 << i) + ".png");
        const PngFacts facts = png_facts(indexed_files[i]);
        EXPECT_EQ(facts.colour_type, 3);
        EXPECT_TRUE(facts.palette == palette_bytes(pico8)) << "PLTE of " << facts.palette.size() / 3 << " entries";
        const RgbImage big = RgbImage::load(out_dir_ + "/pico_" + std::to_string(1 << i) + ".png");
        ASSERT_EQ(big.width(), 32 << i);
        bool same = true;
        for (int y = 0; y < big.height() && same; ++y) {
            for (int x = 0; x < big.width() && same; ++x) same = big.pixel(x, y) == small.pixel(x >> i, y >> i);
        }
        EXPECT_TRUE(same) << "not x1 with each pixel repeated";
    }

    // Shift+P back to Game Boy, then P through PICO-8, CGA and the five adaptive ones to off.
    sleep_for(after_dialog);
    ASSERT_TRUE(press_and_wait(*app, "p", "shift"));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(press_and_wait(*app, "p")) << "P number " << i + 1 << " after Shift+P";
    const RgbImage after =
        app->wait_for_screen([&](const RgbImage& s) { return region_equals(s, 0, 0, before, 0); }, change_timeout);
    EXPECT_TRUE(region_matches(after, 0, 0, before, 0, "off-again"));
    const std::vector<std::string> again_files = save(*app, "plain-again");
    for (std::size_t i = 0; i < plain_files.size(); ++i) {
        EXPECT_FALSE(plain_files[i].empty());
        EXPECT_TRUE(again_files[i] == plain_files[i]) << "file x" << (1 << i) << " differs from the one saved before";
        EXPECT_NE(png_facts(again_files[i]).colour_type, 3);
    }
    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(Palettes, PaletteFilesFromTheUserAndInstalledFoldersFollowTheBuiltInsAndBadOnesAreReportedWhenReached) {
    const std::string user_folder = xdg_data_dir() + "/tessora/palettes";
    const std::string installed_folder = program_dir() + "/palettes";
    fs::create_directories(user_folder);
    fs::create_directories(installed_folder);
    std::ofstream(user_folder + "/zz-mine.hex") << "ff0000\n00ff00\n0000ff\n";
    std::ofstream(user_folder + "/broken.gpl") << "GIMP Palette\n12 34\n";
    std::ofstream(installed_folder + "/aa-shipped.pal") << "JASC-PAL\n0100\n2\n10 20 30\n200 210 220\n";
    const std::vector<Rgb> shipped{{10, 20, 30}, {200, 210, 220}};
    const std::vector<Rgb> mine{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const std::string broken_line = "palette file \"" + user_folder + "/broken.gpl\" left out: line 2";
    // Only the names are read at the start; a file is read when P reaches it.
    EXPECT_EQ(program_output().find("broken.gpl"), std::string::npos) << "program output: " << program_output();
    ASSERT_TRUE(load_picture(*app, photo_));

    // Shift+P from off: the last palette, the user's; once more: broken.gpl,
    // which is passed over with its line, and the installed one.
    ASSERT_TRUE(press_and_wait(*app, "p", "shift"));
    RgbImage shot = app->wait_for_screen([&](const RgbImage& s) { return shows_palette(s, mine); }, change_timeout);
    EXPECT_TRUE(shows_palette(shot, mine)) << "zz-mine.hex";
    ASSERT_TRUE(press_and_wait(*app, "p", "shift"));
    shot = app->wait_for_screen([&](const RgbImage& s) { return shows_palette(s, shipped); }, change_timeout);
    EXPECT_TRUE(shows_palette(shot, shipped)) << "aa-shipped.pal";
    const std::string output = program_output();
    EXPECT_NE(output.find(broken_line), std::string::npos) << "program output: " << output;
    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
