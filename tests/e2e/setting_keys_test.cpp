// The setting keys on the real program: the panel's lines at the bottom
// right, K's W x H result in the saved file, and F1's list of keys.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Milliseconds key_timeout(4000);
constexpr Milliseconds files_timeout_step(100);

// The panel: from x 480, below y 400; its first setting line (no palette on)
// has its glyphs between y 400 and 420, the second between 420 and 436.
constexpr int panel_left = 480;
constexpr int first_line_top = 400;
constexpr int first_line_bottom = 420;
constexpr int second_line_bottom = 436;
constexpr int panel_bottom = 566;

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Width and height from a PNG's IHDR.
std::pair<int, int> png_size(const std::string& png) {
    if (png.size() < 24) return {0, 0};
    const auto number = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    return {number(16), number(20)};
}

class SettingKeys : public TessoraTest {
protected:
    // A key and the wait until the screen shows its change.
    testing::AssertionResult press_and_wait(TessoraApp& app, const std::string& key) {
        const RgbImage before = app.settled_screenshot();
        desktop().key(key);
        const RgbImage after =
            app.wait_for_screen([&](const RgbImage& s) { return !region_equals(s, 0, 0, before, 0); }, key_timeout);
        if (region_equals(after, 0, 0, before, 0)) {
            return testing::AssertionFailure() << "the screen did not change after " << key;
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(SettingKeys, BracketsAndKShowTheirLinesAndKSavesTheSelectionsShape) {
    const std::string photo = write_block_photo("photo.png", FIF_PNG, 600, 400);
    TessoraApp* app = start_with_picture(photo);
    ASSERT_NE(app, nullptr);
    const RgbImage plain = app->settled_screenshot();
    EXPECT_EQ(count_glyph_pixels(plain, panel_left, first_line_top, 800, panel_bottom, black), 0)
        << "a line in the panel with every setting at its default";

    ASSERT_TRUE(press_and_wait(*app, "bracketleft"));
    RgbImage shot = app->settled_screenshot();
    EXPECT_GT(count_glyph_pixels(shot, panel_left, first_line_top, 800, first_line_bottom, black), 30)
        << "no strength line";
    EXPECT_EQ(count_glyph_pixels(shot, panel_left, first_line_bottom, 800, panel_bottom, black), 0);

    ASSERT_TRUE(press_and_wait(*app, "k"));
    shot = app->settled_screenshot();
    keep_picture(shot, "after-k.png");
    EXPECT_GT(count_glyph_pixels(shot, panel_left, first_line_bottom, 800, second_line_bottom, black), 30)
        << "no shape line";

    const std::string out = temp().file("out");
    fs::create_directories(out);
    ASSERT_TRUE(save_outputs_as(*app, out + "/kept.png"));
    const std::string first = out + "/kept_1.png";
    const auto deadline = std::chrono::steady_clock::now() + files_timeout;
    while (!fs::exists(first) && std::chrono::steady_clock::now() < deadline) sleep_for(files_timeout_step);
    sleep_for(Milliseconds(300));
    // 600 x 400 at target 32, its proportions kept: 32 x 21.
    EXPECT_EQ(png_size(file_bytes(first)), std::make_pair(32, 21));
    EXPECT_EQ(png_size(file_bytes(out + "/kept_4.png")), std::make_pair(128, 84));
    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(SettingKeys, F1ListsTheKeysUntilTheNextKey) {
    const std::string photo = write_block_photo("photo.png", FIF_PNG, 600, 400);
    TessoraApp* app = start_with_picture(photo);
    ASSERT_NE(app, nullptr);
    const RgbImage plain = app->settled_screenshot();

    ASSERT_TRUE(press_and_wait(*app, "F1"));
    const RgbImage listed = app->settled_screenshot();
    keep_picture(listed, "keys.png");
    // The keys in dark blue down the panel's left, what they do in black beside them.
    EXPECT_GT(count_glyph_pixels(listed, panel_left, 400, 560, 600, dark_blue), 150);
    EXPECT_GT(count_glyph_pixels(listed, 560, 400, 800, 600, black), 300);
    EXPECT_GT(lowest_glyph_row(listed, 560, 400, 800, 600, black), 560) << "the list does not reach down";

    // An arrow hides the list (and moves the selection).
    desktop().key("Right");
    const RgbImage after = app->wait_for_screen(
        [&](const RgbImage& s) { return count_glyph_pixels(s, panel_left, 400, 800, 600, dark_blue) == 0; },
        key_timeout);
    EXPECT_EQ(count_glyph_pixels(after, panel_left, 400, 800, 600, dark_blue), 0) << "the list stayed";
    EXPECT_TRUE(region_equals(after, panel_left, 400, plain.crop(panel_left, 400, 320, 200), 0))
        << "the panel is not as before";
    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
