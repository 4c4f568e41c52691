// A picture that takes seconds to load: the window shows the start screen (or
// the picture loaded before) at once with a line saying how far the load has
// got, then the picture; Escape during the load ends the program at once.

#include <FreeImage.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "fixture.h"

namespace e2e {
namespace {

// A noisy PNG of 140 megapixels takes a few seconds to load on the test
// machines; FreeImage writes it, at its fastest compression, in about as
// long, once for all the tests.
constexpr int long_load_width = 14000;
constexpr int long_load_height = 10000;

// The status line's place (bottom right, baseline 580) and its black text.
constexpr int status_left = 478;
constexpr int status_top = 565;
constexpr int status_right = 795;
constexpr int status_bottom = 585;
constexpr int progress_min_pixels = 20;

// How soon the progress line must follow the window, and the end of the
// program follow Escape; how long the whole load may take at most.
constexpr Milliseconds progress_deadline(1000);
constexpr Milliseconds escape_deadline(1000);
constexpr Milliseconds load_timeout(60000);

// Black text on the dark grey background (a window not yet drawn is all black).
bool shows_progress_line(const RgbImage& shot) {
    int background = 0;
    for (int y = status_top; y < status_bottom; ++y) {
        for (int x = status_left; x < status_right; ++x) {
            if (is_near(shot.pixel(x, y), dark_grey, 2)) ++background;
        }
    }
    const int area = (status_right - status_left) * (status_bottom - status_top);
    return background > area / 2 &&
           count_glyph_pixels(shot, status_left, status_top, status_right, status_bottom, black) >= progress_min_pixels;
}

struct BitmapFreer {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

class LongLoad : public TessoraTest {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>();
        picture_ = folder_->file("huge.png");
        const std::unique_ptr<FIBITMAP, BitmapFreer> bitmap(FreeImage_Allocate(long_load_width, long_load_height, 24));
        ASSERT_TRUE(bitmap);
        std::uint32_t state = 2463534242u;
        for (int y = 0; y < long_load_height; ++y) {
            BYTE* row = FreeImage_GetScanLine(bitmap.get(), y);
            for (int x = 0; x < 3 * long_load_width; ++x) {
                // Noise over a gradient: detail in every block, as a photo has.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                row[x] = static_cast<BYTE>((state >> 26) + (x + y) / 128);
            }
        }
        ASSERT_TRUE(FreeImage_Save(FIF_PNG, bitmap.get(), picture_.c_str(), PNG_Z_BEST_SPEED));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::unique_ptr<TempDir> folder_;
    static std::string picture_;
};

std::unique_ptr<TempDir> LongLoad::folder_;
std::string LongLoad::picture_;

using Clock = std::chrono::steady_clock;

Milliseconds since(Clock::time_point start) { return std::chrono::duration_cast<Milliseconds>(Clock::now() - start); }

// `tessora PICTURE`: the start screen and the progress line come with the
// window, the picture when it has loaded, and then the line has gone. Started
// again, Escape during the load ends the program as it always does, without
// waiting for the decode. (One test: the picture takes longer to write than
// to load.)
TEST_F(LongLoad, ShowsItsProgressAtOnceThenThePictureAndEscapeEndsItAtOnce) {
    TessoraApp& app = launch_program(program_dir(), {picture_}, "");
    ASSERT_TRUE(app.wait_for_window(window_timeout));
    const Clock::time_point window_shown = Clock::now();
    app.mouse_move(app.geometry().width - 20, app.geometry().height - 20);
    const RgbImage loading = app.wait_for_screen(shows_progress_line, change_timeout);
    const Milliseconds progress_after = since(window_shown);
    ASSERT_TRUE(shows_progress_line(loading)) << "no progress line: " << keep_picture(loading, "no-progress");
    EXPECT_LE(progress_after.count(), progress_deadline.count())
        << "the progress line came " << progress_after.count() << " ms after the window";
    std::cout << "[ figures  ] progress line " << progress_after.count() << " ms after the window\n";
    EXPECT_TRUE(shows_start_screen_logo(loading)) << "the start screen is not drawn during the load";
    EXPECT_FALSE(shows_help_text(loading));

    const RgbImage loaded = app.wait_for_screen(shows_help_text, load_timeout);
    ASSERT_TRUE(shows_help_text(loaded)) << "the picture did not appear: " << keep_picture(loaded, "not-loaded");
    const RgbImage settled = app.settled_screenshot();
    EXPECT_FALSE(shows_progress_line(settled)) << "the progress line stayed: " << keep_picture(settled, "stayed");
    ASSERT_TRUE(quit_with_escape(app));

    TessoraApp& again = launch_program(program_dir(), {picture_}, "");
    ASSERT_TRUE(again.wait_for_window(window_timeout));
    again.mouse_move(again.geometry().width - 20, again.geometry().height - 20);
    ASSERT_TRUE(shows_progress_line(again.wait_for_screen(shows_progress_line, change_timeout)));
    const Clock::time_point pressed = Clock::now();
    desktop().key("Escape");
    const std::optional<int> exit_code = again.wait_for_exit(escape_deadline);
    ASSERT_TRUE(exit_code.has_value()) << "still running " << escape_deadline.count() << " ms after Escape";
    EXPECT_EQ(*exit_code, 0);
    std::cout << "[ figures  ] exit " << since(pressed).count() << " ms after Escape\n";
}

// With a picture loaded, L with the long one: that picture stays in view with
// the progress line in the status line's place until the new one replaces it.
TEST_F(LongLoad, TheLoadedPictureStaysInViewDuringTheLoad) {
    const std::string small = write_block_photo("small.png", FIF_PNG, 640, 480);
    TessoraApp* app = start_with_picture(small);
    ASSERT_NE(app, nullptr);
    const RgbImage before = app->settled_screenshot();
    ASSERT_FALSE(shows_progress_line(before));

    desktop().key("l");
    ASSERT_TRUE(desktop().wait_for_window(replace_question_title, dialog_timeout));
    sleep_for(Milliseconds(300));
    desktop().key("alt+y");
    ASSERT_TRUE(desktop().wait_for_window(open_dialog_title, dialog_timeout));
    sleep_for(Milliseconds(300));
    ASSERT_TRUE(choose_in_open_dialog(picture_));
    const RgbImage loading = app->wait_for_screen(shows_progress_line, change_timeout);
    ASSERT_TRUE(shows_progress_line(loading)) << "no progress line: " << keep_picture(loading, "no-progress");
    EXPECT_TRUE(shows_help_text(loading));
    // The loaded picture's preview is still drawn as before.
    EXPECT_TRUE(region_matches(loading, 0, 0, before.crop(0, 0, 450, 300), 2, "the preview during the load"));

    const RgbImage loaded = app->wait_for_screen(
        [](const RgbImage& shot) { return !shows_progress_line(shot) && shows_help_text(shot); }, load_timeout);
    EXPECT_FALSE(shows_progress_line(loaded)) << keep_picture(loaded, "stayed");
    EXPECT_FALSE(region_equals(loaded, 0, 0, before.crop(0, 0, 450, 300), 2)) << "the new picture did not replace it";
    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
