// What the editor view shows for a loaded picture, checked against the
// outputs FreeImage gives for it and against the layout's fixed positions.

#include <cmath>
#include <vector>

#include "fixture.h"

namespace e2e {
namespace {

constexpr Milliseconds between_keys(150);

// A 640 by 480 JPEG photo: preview (10, 10)-(310, 235), so PH = 225.
constexpr int photo_width = 640;
constexpr int photo_height = 480;
constexpr int result_tolerance = 3;

// A text whose glyphs between `left` and `right` have no descender: its lowest
// row is the baseline or the row above it, and it starts at `left`.
struct TextLine {
    const char* what;
    int left;
    int right;
    int baseline;
    Rgb colour;
};

void expect_on_baseline(const RgbImage& shot, const TextLine& line) {
    SCOPED_TRACE(line.what);
    constexpr int glyph_height = 12;
    constexpr int below = 4;
    constexpr int left_margin = 8;
    EXPECT_GE(count_glyph_pixels(shot, line.left, line.baseline - glyph_height, line.right, line.baseline, line.colour),
              5)
        << "no text of colour " << to_string(line.colour) << " above y " << line.baseline;
    const int lowest =
        lowest_glyph_row(shot, line.left, line.baseline - glyph_height, line.right, line.baseline + below, line.colour);
    EXPECT_TRUE(lowest == line.baseline - 1 || lowest == line.baseline)
        << "lowest glyph row: expected " << line.baseline - 1 << " or " << line.baseline << " (baseline "
        << line.baseline << "), actual " << lowest;
    int leftmost = -1;
    for (int x = line.left - left_margin; x < line.right && leftmost < 0; ++x) {
        for (int y = line.baseline - glyph_height; y < line.baseline; ++y) {
            if (shot.contains(x, y) && is_glyph_pixel(shot.pixel(x, y), line.colour)) {
                leftmost = x;
                break;
            }
        }
    }
    EXPECT_TRUE(leftmost >= line.left && leftmost <= line.left + 2)
        << "leftmost glyph column: expected " << line.left << " to " << line.left + 2 << ", actual " << leftmost;
}

class EditorView : public TessoraTest {
protected:
    void SetUp() override {
        TessoraTest::SetUp();
        photo_ = write_block_photo("photo.jpg", FIF_JPEG, photo_width, photo_height);
        // The outputs come from FreeImage's decoding of the same file.
        expected_ = expected_outputs(photo_, {0, 0, photo_width, photo_height}, 32);
        ASSERT_FALSE(expected_[0].empty());
    }

    // Waits until the enlarged result shows output `index` at its place, then checks it.
    void expect_zoomed(TessoraApp& app, int index, const std::string& what) {
        const int side = 32 << index;
        const int top = 300 + side / 2 - side;
        const RgbImage shot = app.wait_for_screen(
            [&](const RgbImage& s) { return region_equals(s, 350, top, expected_[index], result_tolerance); },
            change_timeout);
        EXPECT_TRUE(region_matches(shot, 350, top, expected_[index], result_tolerance, what));
        // Its caption "x<Z> (...)" stands 15 px below it; "x" and the digit have no descender.
        expect_on_baseline(shot, {"zoom caption", 350, 363, 300 + side / 2 + 15, black});
    }

    void press_repeatedly(const std::string& key, int times) {
        for (int i = 0; i < times; ++i) {
            desktop().key(key);
            sleep_for(between_keys);
        }
    }

    std::string photo_;
    std::array<RgbImage, 5> expected_;
};

TEST_F(EditorView, ResultsShowTheOutputsUprightAtEachZoom) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    const RgbImage shot = app->wait_for_screen(
        [&](const RgbImage& s) { return region_equals(s, 30, 334, expected_[0], result_tolerance); }, change_timeout);

    // Defaults: the 32 by 32 result in (30, 334)-(62, 366), output 2 (x4) in (350, 236)-(478, 364).
    EXPECT_TRUE(region_matches(shot, 30, 334, expected_[0], result_tolerance, "true-size"));
    EXPECT_TRUE(region_matches(shot, 350, 236, expected_[2], result_tolerance, "enlarged-x4"));

    // Divide four times: the index goes 1, 0 and stays 0; output 0 in (350, 284)-(382, 316).
    press_repeatedly("KP_Divide", 4);
    expect_zoomed(*app, 0, "enlarged-x1");
    const RgbImage small = app->last_screenshot();
    for (auto [x, y] : {std::pair{450, 250}, {470, 360}, {400, 240}}) {
        EXPECT_TRUE(pixel_is(small, x, y, dark_grey, 2)) << "the larger result is gone";
    }

    // Multiply three times: index 3, output 3 (x8) in (350, 172)-(606, 428).
    press_repeatedly("KP_Multiply", 3);
    expect_zoomed(*app, 3, "enlarged-x8");

    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(EditorView, CaptionsAndHelpTextStandOnTheirBaselines) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    const RgbImage shot = app->settled_screenshot();

    // The help text's lines follow each other at the line step of the 14-px
    // font: DejaVu Sans (Verdana's stand-in) of that height has no external
    // leading, so the step is 14 px.
    constexpr int help_step = 14;
    const TextLine lines[] = {
        {"size caption \"32x32\"", 30, 62, 381, black},
        {"zoom caption \"x4\"", 350, 363, 379, black},
        {"selection caption \"selection\"", 10, 60, 250, black},
        {"help line 1 \"Click and\"", 10, 60, 470, dark_blue},
        {"help line 2 \"Arrow\"", 10, 55, 470 + help_step, dark_blue},
        {"help line 3 \"Shift+arrow\"", 10, 80, 470 + 2 * help_step, dark_blue},
        {"help line 4 \"Use CTRL to\"", 10, 85, 470 + 3 * help_step, dark_blue},
        {"help line 5 \"+ or -: c\"", 10, 60, 470 + 4 * help_step, dark_blue},
        {"help line 6 \"* or\"", 10, 33, 470 + 5 * help_step, dark_blue},
    };
    for (const TextLine& line : lines) expect_on_baseline(shot, line);
    // Lines 7 and 8 begin with "(", which descends: only their presence.
    for (int line = 7; line <= 8; ++line) {
        const int baseline = 470 + (line - 1) * help_step;
        if (baseline >= shot.height()) continue;
        EXPECT_GE(count_glyph_pixels(shot, 10, baseline - 12, 120, baseline, dark_blue), 20)
            << "help line " << line << " on baseline " << baseline;
    }

    // Replacing the picture with a portrait one: preview (10, 10)-(210, 310),
    // so the selection caption moves to y 325.
    const std::string portrait = write_block_photo("portrait.png", FIF_PNG, 400, 600);
    desktop().key("l");
    ASSERT_TRUE(desktop().wait_for_window(replace_question_title, dialog_timeout)) << "no question after L";
    sleep_for(Milliseconds(300));
    desktop().key("alt+y");
    ASSERT_TRUE(desktop().wait_for_window(open_dialog_title, dialog_timeout)) << "no open dialog after Yes";
    sleep_for(Milliseconds(300));
    ASSERT_TRUE(choose_in_open_dialog(portrait));
    const Rgb portrait_bottom_right = block_photo_colour(390, 590, 400, 600);
    const RgbImage replaced = app->wait_for_screen(
        [&](const RgbImage& s) { return is_near(s.pixel(205, 305), portrait_bottom_right, 8); }, change_timeout);
    EXPECT_TRUE(pixel_is(replaced, 205, 305, portrait_bottom_right, 8)) << "portrait preview's bottom-right corner";
    EXPECT_TRUE(pixel_is(replaced, 215, 150, dark_grey, 2)) << "right of the portrait preview";
    expect_on_baseline(replaced, {"portrait selection caption", 10, 60, 325, black});

    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
