// The shell without a picture: start-up, the start screen, ending the program.

#include <fstream>

#include "fixture.h"

namespace e2e {
namespace {

constexpr Milliseconds exit_timeout(15000);

// The logo's box on the start screen (right and bottom exclusive).
constexpr int logo_left = 200;
constexpr int logo_top = 100;
constexpr int logo_right = 600;
constexpr int logo_bottom = 500;

// A test logo of four coloured quadrants, twice as wide as high, so that a
// logo drawn with its own proportions, mirrored or off the box shows.
constexpr int test_logo_width = 40;
constexpr int test_logo_height = 20;
constexpr Rgb logo_top_left{220, 40, 40};
constexpr Rgb logo_top_right{40, 200, 60};
constexpr Rgb logo_bottom_left{50, 70, 220};
constexpr Rgb logo_bottom_right{230, 210, 40};

Rgb test_logo_colour(int x, int y) {
    const bool right = x >= test_logo_width / 2;
    const bool bottom = y >= test_logo_height / 2;
    if (bottom) return right ? logo_bottom_right : logo_bottom_left;
    return right ? logo_top_right : logo_top_left;
}

// Screen colours are exact for flat areas; a stretched picture may be
// filtered, which a few levels cover.
constexpr int flat_tolerance = 2;
constexpr int logo_tolerance = 24;

// Where the start screen may draw; everything else is background.
struct Area {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
constexpr Area notice_area{0, 0, 800, 45};       // two lines from baseline 20
constexpr Area prompt_area{195, 365, 640, 412};  // one 30-px line on baseline 400 from x 200
constexpr Area logo_area{logo_left, logo_top, logo_right, logo_bottom};

using StartScreen = TessoraTest;

TEST_F(StartScreen, ShowsNoticePromptAndStretchedLogoOnDarkGrey) {
    const std::string logo = temp().file("quadrants.png");
    ASSERT_TRUE(write_picture(logo, FIF_PNG, test_logo_width, test_logo_height, test_logo_colour));
    install_logo(logo);
    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const RgbImage shot = app->settled_screenshot();
    ASSERT_FALSE(shot.empty()) << "no screenshot";

    // Background where nothing is drawn.
    for (auto [x, y] : {std::pair{100, 300}, {700, 550}, {50, 580}, {700, 150}, {150, 450}}) {
        EXPECT_TRUE(pixel_is(shot, x, y, dark_grey, flat_tolerance)) << "background";
    }

    // The logo fills exactly the box (200, 100)-(600, 500), stretched, upright
    // and unmirrored, over the prompt where they overlap.
    struct LogoPoint {
        int x, y;
        Rgb colour;
        const char* where;
    };
    const LogoPoint logo_points[] = {
        {300, 200, logo_top_left, "top-left quadrant centre"},
        {500, 200, logo_top_right, "top-right quadrant centre"},
        {300, 400, logo_bottom_left, "bottom-left quadrant centre, on the prompt's baseline"},
        {500, 395, logo_bottom_right, "bottom-right quadrant, over the prompt"},
        {logo_left, logo_top, logo_top_left, "box's top-left pixel"},
        {logo_right - 1, logo_top, logo_top_right, "box's top-right pixel"},
        {logo_left, logo_bottom - 1, logo_bottom_left, "box's bottom-left pixel"},
        {logo_right - 1, logo_bottom - 1, logo_bottom_right, "box's bottom-right pixel"},
        {390, 200, logo_top_left, "left of the vertical split at x 400"},
        {410, 200, logo_top_right, "right of the vertical split at x 400"},
        {300, 285, logo_top_left, "above the horizontal split at y 300"},
        {300, 315, logo_bottom_left, "below the horizontal split at y 300"},
    };
    for (const LogoPoint& p : logo_points) {
        EXPECT_TRUE(pixel_is(shot, p.x, p.y, p.colour, logo_tolerance)) << "logo: " << p.where;
    }
    for (auto [x, y] : {std::pair{logo_left - 1, 200},
                        {logo_right, 200},
                        {logo_left - 1, 300},
                        {logo_right, 300},
                        {300, logo_top - 1},
                        {500, logo_top - 1},
                        {300, logo_bottom},
                        {500, logo_bottom}}) {
        EXPECT_TRUE(pixel_is(shot, x, y, dark_grey, flat_tolerance)) << "just outside the logo's box";
    }
    EXPECT_EQ(count_glyph_pixels(shot, logo_left, 370, logo_right, 410, dark_blue), 0)
        << "the opaque logo must hide the part of the prompt inside its box";

    // The notice: light blue, its first line on the baseline y = 20 ("This" has
    // no descender; the second line's capitals begin a few rows lower).
    EXPECT_GE(count_glyph_pixels(shot, 10, 8, 790, 26, light_blue), 50) << "light-blue notice near the top";
    const int notice_bottom = lowest_glyph_row(shot, 10, 8, 34, 23, light_blue);
    EXPECT_TRUE(notice_bottom == 19 || notice_bottom == 20)
        << "lowest row of \"This\": expected 19 or 20 (baseline 20), actual " << notice_bottom;

    // The prompt's end shows right of the logo's box, on the baseline y = 400.
    EXPECT_GE(count_glyph_pixels(shot, logo_right, 375, 640, 401, dark_blue), 5)
        << "dark-blue prompt pixels right of x 600";
    const int prompt_bottom = lowest_glyph_row(shot, logo_right, 370, 640, 412, dark_blue);
    EXPECT_TRUE(prompt_bottom == 399 || prompt_bottom == 400)
        << "lowest row of the prompt's end: expected 399 or 400 (baseline 400), actual " << prompt_bottom;

    // Nothing else: no help text, nothing outside the three areas.
    int stray = 0;
    std::string first_stray;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (notice_area.contains(x, y) || prompt_area.contains(x, y) || logo_area.contains(x, y)) continue;
            if (is_near(shot.pixel(x, y), dark_grey, flat_tolerance)) continue;
            if (stray++ == 0) {
                first_stray = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + to_string(shot.pixel(x, y));
            }
        }
    }
    EXPECT_EQ(stray, 0) << "pixels other than the background outside the notice, prompt and logo; first "
                        << first_stray;

    EXPECT_TRUE(quit_with_escape(*app));
}

using Shell = TessoraTest;

TEST_F(Shell, CloseRequestIsIgnoredAndEscapeStillEnds) {
    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const RgbImage before = app->settled_screenshot();

    ASSERT_TRUE(desktop().send_close_request(app->window())) << "could not send WM_DELETE_WINDOW";
    EXPECT_FALSE(app->wait_for_exit(Milliseconds(1500)).has_value()) << "the program ended after a close request";
    EXPECT_FALSE(desktop().find_windows(TessoraApp::window_title_regex).empty())
        << "the window is gone after a close request";
    const RgbImage after = app->settled_screenshot();
    EXPECT_TRUE(region_matches(after, 0, 0, before, 0, "start-screen-after-close-request"));

    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(Shell, LogoThatCannotBeLoadedEndsWithExitCodeOne) {
    const std::string text_file = temp().file("not-a-picture.png");
    std::ofstream(text_file) << "this is text, not a picture\n";
    struct Case {
        const char* name;
        std::string logo;  // empty: no logo.png at all
    };
    const Case cases[] = {{"no logo.png beside the program", ""}, {"logo.png holds text", text_file}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install_logo(c.logo);
        TessoraApp& app = launch_program();
        const std::optional<int> code = app.wait_for_exit(exit_timeout);
        ASSERT_TRUE(code.has_value()) << "the program did not end within " << exit_timeout.count() / 1000 << " s";
        EXPECT_EQ(*code, 1);
        EXPECT_TRUE(desktop().wait_for_no_window(TessoraApp::window_title_regex, Milliseconds(2000)))
            << "a window \"tessora v0.2\" is left after the program ended";
    }
}

TEST_F(Shell, GraphicsFailureIsReportedInAConsoleBoxAndEndsWithMinusOne) {
    // A logo wider than any texture the OpenGL driver can hold: making its
    // image fails inside the program's start-up.
    constexpr int too_wide = 20000;
    const std::string wide_logo = temp().file("wide-logo.png");
    ASSERT_TRUE(RgbImage(too_wide, 1, Rgb{40, 90, 200}).save_png(wide_logo));
    install_logo(wide_logo);

    TessoraApp& app = launch_program();
    // Standard input is no terminal here, so the report waits in a box.
    const std::optional<WindowId> report = desktop().wait_for_window("^Console$", exit_timeout);
    ASSERT_TRUE(report.has_value()) << "no \"Console\" box after the failure";
    EXPECT_TRUE(desktop().find_windows(TessoraApp::window_title_regex).empty())
        << "the program's window is still open while the failure is reported";
    EXPECT_FALSE(app.wait_for_exit(Milliseconds(500)).has_value()) << "the program did not wait for the user";

    desktop().key("Return");
    const std::optional<int> code = app.wait_for_exit(exit_timeout);
    ASSERT_TRUE(code.has_value()) << "the program did not end after the box was closed";
    EXPECT_EQ(*code, 255) << "exit code -1";
}

}  // namespace
}  // namespace e2e
