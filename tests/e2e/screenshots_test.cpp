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

}  // namespace
}  // namespace e2e
