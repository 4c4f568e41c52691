// Pictures of the program for the documentation: `make screenshots` runs this
// suite with TESSORA_SCREENSHOT_DIR set; otherwise it is skipped.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fixture.h"

namespace e2e {
namespace {

// A small landscape: sky, sun, two ranges of hills and a lake.
Rgb landscape_colour(int x, int y) {
    constexpr int height = 600;
    const double sun = std::hypot(x - 560.0, y - 170.0);
    const double far_hills = 330 + 40 * std::sin(x / 70.0) + 15 * std::sin(x / 23.0);
    const double near_hills = 400 + 50 * std::sin(x / 110.0 + 1.5) + 10 * std::sin(x / 17.0);
    if (y > 480) {  // lake, with a faint reflection of the sun
        const double glint = std::max(0.0, 1.0 - std::abs(x - 560.0) / 90.0) * ((y / 6) % 2 ? 0.6 : 0.2);
        return {static_cast<int>(40 + 150 * glint), static_cast<int>(90 + 120 * glint),
                static_cast<int>(150 + 60 * glint)};
    }
    if (y > near_hills) return {50 + (x * 7 + y * 3) % 20, 110 + (y - 400) / 3, 50};
    if (y > far_hills) return {90, 130 + (y - 300) / 4, 110};
    if (sun < 60) return {255, 220, 90};
    const double t = static_cast<double>(y) / height;
    const double halo = std::max(0.0, 1.0 - sun / 260.0);
    return {static_cast<int>(std::min(255.0, 80 + 170 * t + 60 * halo)),
            static_cast<int>(std::min(255.0, 140 + 60 * t + 40 * halo)), static_cast<int>(230 - 60 * t)};
}

using Screenshots = TessoraTest;

TEST_F(Screenshots, StartScreenEditorAndPalette) {
    const char* dir = std::getenv("TESSORA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "TESSORA_SCREENSHOT_DIR is not set";
    const std::string folder = dir;

    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->settled_screenshot().save_png(folder + "/start-screen.png"));

    const std::string photo = temp().file("landscape.png");
    ASSERT_TRUE(write_picture(photo, FIF_PNG, 800, 600, landscape_colour));
    ASSERT_TRUE(load_picture(*app, photo));
    app->drag(185, 40, 255, 110);  // around the sun
    sleep_for(Milliseconds(500));
    ASSERT_TRUE(app->settled_screenshot().save_png(folder + "/editor.png"));

    // P five times: PICO-8; D three times: Floyd-Steinberg.
    for (const char* key : {"p", "p", "p", "p", "p", "d", "d", "d"}) {
        desktop().key(key);
        sleep_for(Milliseconds(150));
    }
    sleep_for(Milliseconds(500));
    ASSERT_TRUE(app->settled_screenshot().save_png(folder + "/palette.png"));

    EXPECT_TRUE(quit_with_escape(*app));
}

// One selection (sun and hills) at T = 32 under the four methods, each result
// as the x4 view shows it, side by side; then the editor with K on a wide
// selection and a few settings changed.
TEST_F(Screenshots, MethodsAndKeptShape) {
    const char* dir = std::getenv("TESSORA_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "TESSORA_SCREENSHOT_DIR is not set";
    const std::string folder = dir;
    // The x4 view of a 32 x 32 result: 128 x 128 from (350, 236).
    constexpr int zoomed_left = 350;
    constexpr int zoomed_top = 236;
    constexpr int zoomed_size = 128;
    constexpr int gap = 8;

    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const std::string photo = temp().file("landscape.png");
    ASSERT_TRUE(write_picture(photo, FIF_PNG, 800, 600, landscape_colour));
    ASSERT_TRUE(load_picture(*app, photo));
    app->drag(170, 60, 270, 160);
    sleep_for(Milliseconds(500));

    constexpr int method_count = 4;  // box, dominant, detail, perceptual: M steps from box
    RgbImage side_by_side(method_count * zoomed_size + (method_count + 1) * gap, zoomed_size + 2 * gap, dark_grey);
    for (int m = 0; m < method_count; ++m) {
        if (m > 0) {
            desktop().key("m");
            sleep_for(Milliseconds(500));
        }
        const RgbImage result = app->settled_screenshot().crop(zoomed_left, zoomed_top, zoomed_size, zoomed_size);
        for (int y = 0; y < zoomed_size; ++y) {
            for (int x = 0; x < zoomed_size; ++x) {
                side_by_side.set_pixel(gap + m * (zoomed_size + gap) + x, gap + y, result.pixel(x, y));
            }
        }
    }
    ASSERT_TRUE(side_by_side.save_png(folder + "/methods.png"));

    desktop().key("m");           // back to box
    app->drag(40, 80, 300, 170);  // a wide strip of hills
    for (const char* key : {"k", "p", "p", "p", "p", "p", "d", "d", "d", "bracketleft", "bracketleft", "b"}) {
        desktop().key(key);
        sleep_for(Milliseconds(150));
    }
    sleep_for(Milliseconds(500));
    ASSERT_TRUE(app->settled_screenshot().save_png(folder + "/keep-shape.png"));

    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
