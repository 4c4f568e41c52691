// Loading, selecting, resizing and saving through the keyboard, the mouse and
// the real file dialogs.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

#include "fixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A 600 by 400 photo: its preview is (10, 10)-(310, 210), two source pixels
// per preview pixel.
constexpr int photo_width = 600;
constexpr int photo_height = 400;
// Source pixels per preview pixel, 600 / 300; it holds for the photo of this size alone.
constexpr double photo_scale = 2.0;
constexpr int preview_left = 10;
constexpr int preview_top = 10;

// The true-size result is centred on y 350 from x 30; the enlarged one on
// y 300 from x 350.
constexpr int result_left = 30;
constexpr int result_centre_y = 350;
constexpr int zoomed_left = 350;
constexpr int zoomed_centre_y = 300;
// The zoom the tests expect after a load: with the first target size of 32, the enlarged result is
// 128 pixels wide.
constexpr int default_zoom_factor = 4;

// Output pixels are drawn one to one: only rounding may differ.
constexpr int result_tolerance = 3;
// Looser than for the results, because the preview is a scaled drawing and not one to one.
constexpr int preview_tolerance = 8;
constexpr int outline_tolerance = 8;

// Fixes the photo's size, so that the function takes just a position and can be handed to
// write_picture as it is.
Rgb photo_colour(int x, int y) { return block_photo_colour(x, y, photo_width, photo_height); }

// Where a selection in source pixels is outlined on the preview.
struct OutlineRect {
    // Kept as doubles because an odd source coordinate falls between two preview pixels: source x
    // 101 is at 60.5.
    double left, top, right, bottom;
};
// Halves the source coordinates and adds the margin: (100, 60)-(300, 260) becomes (60, 40)-(160,
// 140).
OutlineRect outline_of(PixelRect s) {
    return {s.left / photo_scale + preview_left, s.top / photo_scale + preview_top,
            s.right / photo_scale + preview_left, s.bottom / photo_scale + preview_top};
}

bool is_outline_pixel(Rgb pixel) { return is_near(pixel, outline_grey, outline_tolerance); }

// The outline's four edges are within one pixel of where they belong, and no
// other outline-grey pixel is on the preview (the photo has none of its own).
testing::AssertionResult outline_is_at(const RgbImage& shot, PixelRect selection) {
    const OutlineRect r = outline_of(selection);
    // Looks at the rounded position and one pixel to either side, for an edge at x 60 the columns
    // 59 to 61, since rasterizing may shift a line by a pixel.
    auto grey_near_column = [&](double edge_x, int y) {
        for (int x = static_cast<int>(std::lround(edge_x)) - 1; x <= std::lround(edge_x) + 1; ++x) {
            if (shot.contains(x, y) && is_outline_pixel(shot.pixel(x, y))) return true;
        }
        return false;
    };
    auto grey_near_row = [&](double edge_y, int x) {
        for (int y = static_cast<int>(std::lround(edge_y)) - 1; y <= std::lround(edge_y) + 1; ++y) {
            if (shot.contains(x, y) && is_outline_pixel(shot.pixel(x, y))) return true;
        }
        return false;
    };
    // Each edge is probed at a quarter, half and three quarters of its length, away from the
    // corners, where the adjoining edge could pass for a missing one. For rows 40 to 140 that is
    // 65, 90 and 115.
    for (double f : {0.25, 0.5, 0.75}) {
        const int y = static_cast<int>(r.top + f * (r.bottom - r.top));
        const int x = static_cast<int>(r.left + f * (r.right - r.left));
        auto at = [](const char* edge, double position, int across) {
            std::ostringstream text;
            text << edge << " " << position << " at " << across;
            return text.str();
        };
        const std::pair<bool, std::string> edges[] = {
            {grey_near_column(r.left, y), at("left edge near x", r.left, y)},
            {grey_near_column(r.right, y), at("right edge near x", r.right, y)},
            {grey_near_row(r.top, x), at("top edge near y", r.top, x)},
            {grey_near_row(r.bottom, x), at("bottom edge near y", r.bottom, x)},
        };
        for (const auto& [found, description] : edges) {
            if (!found) return testing::AssertionFailure() << "no " << description;
        }
    }
    // A pixel counts as outline if it is within 1.5 of an edge and also within that edge's length.
    // Without the second condition, stray grey on the extension of an edge would be accepted.
    auto on_outline = [&](int x, int y) {
        const bool within_rows = y >= r.top - 1.5 && y <= r.bottom + 1.5;
        const bool within_columns = x >= r.left - 1.5 && x <= r.right + 1.5;
        return (within_rows && (std::abs(x - r.left) <= 1.5 || std::abs(x - r.right) <= 1.5)) ||
               (within_columns && (std::abs(y - r.top) <= 1.5 || std::abs(y - r.bottom) <= 1.5));
    };
    // The scan covers the preview, (10, 10)-(310, 210), and a few pixels around it, so an outline
    // left behind by an earlier selection is found as well.
    for (int y = 5; y < 214; ++y) {
        for (int x = 5; x < 316; ++x) {
            if (shot.contains(x, y) && is_outline_pixel(shot.pixel(x, y)) && !on_outline(x, y)) {
                return testing::AssertionFailure()
                       << "outline-grey pixel at (" << x << ", " << y << ") away from the outline (" << r.left << ", "
                       << r.top << ")-(" << r.right << ", " << r.bottom << ")";
            }
        }
    }
    return testing::AssertionSuccess();
}

// Gives each test a freshly written photo and the checks that wait for the screen. The checks poll
// first and judge the shot they end with, so a change may take a while without failing, and a
// wrong screen is reported after the timeout.
class Commands : public TessoraTest {
protected:
    void SetUp() override {
        TessoraTest::SetUp();
        photo_ = write_block_photo("photo.png", FIF_PNG, photo_width, photo_height);
    }

    // Waits until the true-size and the enlarged result show the outputs of
    // `selection` at `size`, then checks them.
    void expect_results(TessoraApp& app, PixelRect selection, int size, int zoom_factor, const std::string& what) {
        expect_results_of(photo_, app, selection, size, zoom_factor, what);
    }
    // The same for the picture at `picture`.
    void expect_results_of(const std::string& picture, TessoraApp& app, PixelRect selection, int size, int zoom_factor,
                           const std::string& what) {
        // Five pictures, enlarged 1, 2, 4, 8 and 16 times in that order. The logarithm turns a
        // zoom factor into its index, 4 into 2, so the factor must be one of these five.
        const std::array<RgbImage, 5> expected = expected_outputs(picture, selection, size);
        const RgbImage& zoomed = expected[static_cast<size_t>(std::log2(zoom_factor))];
        // The top edge is half the size above the centre line: size 32 gives 350 + 16 - 32 = 334,
        // size 64 gives 318. The enlarged result follows the same rule: 4 * 32 = 128 pixels from
        // 300 + 64 - 128 = 236.
        const int result_top = result_centre_y + size / 2 - size;
        const int zoomed_top = zoomed_centre_y + zoom_factor * size / 2 - zoom_factor * size;
        const RgbImage shot = app.wait_for_screen(
            [&](const RgbImage& s) {
                // Both results must be right in the same shot; waiting for one alone could end on
                // a frame where the other is still the old one.
                return region_equals(s, result_left, result_top, expected[0], result_tolerance) &&
                       region_equals(s, zoomed_left, zoomed_top, zoomed, result_tolerance);
            },
            change_timeout);
        // Checked again after the wait, since a timeout also leads here; this is where a failure
        // is reported.
        EXPECT_TRUE(region_matches(shot, result_left, result_top, expected[0], result_tolerance, what + "-true-size"));
        EXPECT_TRUE(region_matches(shot, zoomed_left, zoomed_top, zoomed, result_tolerance, what + "-enlarged"));
    }

    // Waits until the outline shows `selection`, then checks it.
    void expect_outline(TessoraApp& app, PixelRect selection) {
        // The wait needs just the verdict. The second call, on the shot that ended the wait,
        // supplies the message that says which edge is missing.
        const RgbImage shot =
            app.wait_for_screen([&](const RgbImage& s) { return bool(outline_is_at(s, selection)); }, change_timeout);
        EXPECT_TRUE(outline_is_at(shot, selection)) << "selection (" << selection.left << ", " << selection.top << ")-("
                                                    << selection.right << ", " << selection.bottom << ")";
    }

    // A key pressed while modifiers are held over several frames, as a person does.
    void chord(const std::vector<std::string>& modifiers, const std::string& key) {
        // Modifiers go down in the given order and come up in reverse. The pauses keep them held
        // before and after the key, so a program that looks at the key state once per frame sees
        // them.
        for (const std::string& m : modifiers) desktop().key_down(m);
        sleep_for(Milliseconds(100));
        desktop().key(key);
        sleep_for(Milliseconds(100));
        for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) desktop().key_up(*m);
    }

    // Path of the photo written in SetUp, valid for the running test.
    std::string photo_;
};

TEST_F(Commands, LoadShowsEditorThenDragArrowsAndPlusChangeIt) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    // A settled picture is needed here because the next checks are made once on this shot, without
    // waiting.
    const RgbImage shot = app->settled_screenshot();

    // The start screen is gone: no notice beside the preview, no prompt right of x 600.
    EXPECT_EQ(count_glyph_pixels(shot, 320, 5, 800, 40, light_blue), 0) << "the notice is still shown";
    EXPECT_EQ(count_glyph_pixels(shot, 600, 370, 650, 410, dark_blue), 0) << "the load prompt is still shown";
    // The help text fills the lower left.
    EXPECT_GE(count_glyph_pixels(shot, 10, 455, 300, 590, dark_blue), 300) << "too little help text";
    // The preview shows the photo upright, scaled to (10, 10)-(310, 210).
    for (auto [x, y] : {std::pair{30, 30}, {150, 110}, {270, 190}, {270, 30}, {30, 190}}) {
        // Takes the source pixel under the middle of the preview pixel: preview x 30 is (30 - 10 +
        // 0.5) * 2 = 41.
        const Rgb expected = photo_colour(static_cast<int>((x - preview_left + 0.5) * photo_scale),
                                          static_cast<int>((y - preview_top + 0.5) * photo_scale));
        EXPECT_TRUE(pixel_is(shot, x, y, expected, preview_tolerance)) << "preview";
    }
    // With the full picture selected the outline runs along the preview's own border, (10,
    // 10)-(310, 210).
    EXPECT_TRUE(outline_is_at(shot, {0, 0, photo_width, photo_height})) << "the whole picture is selected";
    expect_results(*app, {0, 0, photo_width, photo_height}, 32, default_zoom_factor, "after-load");

    // A drag from (60, 40) to (160, 140) selects source (100, 60)-(300, 260).
    app->drag(60, 40, 160, 140);
    expect_outline(*app, {100, 60, 300, 260});
    expect_results(*app, {100, 60, 300, 260}, 32, default_zoom_factor, "after-drag");

    // Keypad plus doubles the target size: 64 by 64, its caption 15 px below the result.
    desktop().key("KP_Add");
    expect_results(*app, {100, 60, 300, 260}, 64, default_zoom_factor, "after-plus");
    // The 64-pixel result ends at 318 + 64 = 382, so the search starts just below it, at 383, and
    // the baseline is 382 + 15 = 397. Either of two rows is accepted for the lowest glyph pixels.
    const int caption_bottom = lowest_glyph_row(app->last_screenshot(), result_left, 383, result_left + 40, 402, black);
    EXPECT_TRUE(caption_bottom == 396 || caption_bottom == 397)
        << "size caption \"64x64\": expected its lowest row at 396 or 397 (baseline 397), actual " << caption_bottom;

    // Ctrl held over frames: right arrow moves by 10 source pixels.
    chord({"ctrl"}, "Right");
    // Left and right both grow by 10, so the selection moves and keeps its size; after ctrl and
    // shift with down, the bottom alone goes from 260 to 270.
    expect_outline(*app, {110, 60, 310, 260});
    expect_results(*app, {110, 60, 310, 260}, 64, default_zoom_factor, "after-ctrl-right");

    // Ctrl and shift held: down arrow makes the selection 10 source pixels taller.
    chord({"ctrl", "shift"}, "Down");
    expect_outline(*app, {110, 60, 310, 270});
    expect_results(*app, {110, 60, 310, 270}, 64, default_zoom_factor, "after-ctrl-shift-down");

    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(Commands, SaveWritesFiveEnlargementsOfTheResult) {
    const std::string out_dir = temp().file("out");
    fs::create_directories(out_dir);
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);

    // A dot inside the name: only the last one starts the extension.
    ASSERT_TRUE(save_outputs_as(*app, out_dir + "/pixel.art.png"));
    // The enlargement factor goes between the chosen name and its extension, so the dot in
    // "pixel.art" has to survive.
    const std::array<std::string, 5> names{"pixel.art_1.png", "pixel.art_2.png", "pixel.art_4.png", "pixel.art_8.png",
                                           "pixel.art_16.png"};
    const auto deadline = std::chrono::steady_clock::now() + files_timeout;
    auto all_written = [&] {
        // A file exists from the moment it is opened for writing, so this can be true before the
        // last one is complete; hence the further pause after the loop.
        return std::all_of(names.begin(), names.end(),
                           [&](const std::string& n) { return fs::exists(out_dir + "/" + n); });
    };
    while (!all_written() && std::chrono::steady_clock::now() < deadline) sleep_for(Milliseconds(100));
    sleep_for(Milliseconds(300));  // let the last file be finished

    const std::array<RgbImage, 5> expected = expected_outputs(photo_, {0, 0, photo_width, photo_height}, 32);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string path = out_dir + "/" + names[i];
        ASSERT_TRUE(fs::exists(path)) << "not written: " << path;
        const RgbImage written = RgbImage::load(path);
        ASSERT_FALSE(written.empty()) << "not a picture FreeImage reads: " << path;
        // The shift doubles the side with each file: 32, 64, 128, 256 and 512.
        EXPECT_EQ(written.width(), 32 << i);
        EXPECT_EQ(written.height(), 32 << i);
        // Zero tolerance: PNG keeps pixels exactly, and no drawing on the screen comes between.
        EXPECT_TRUE(region_matches(written, 0, 0, expected[i], 0, names[i]));
    }
    std::set<std::string> present;
    // Comparing the full folder also catches a file written under the chosen name itself,
    // "pixel.art.png", or a temporary one left behind.
    for (const auto& entry : fs::directory_iterator(out_dir)) present.insert(entry.path().filename().string());
    EXPECT_EQ(present, std::set<std::string>(names.begin(), names.end())) << "files in the save folder";

    // The keyboard is the program's again after the dialog.
    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(Commands, AnsweringNoToReplaceKeepsThePicture) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    const RgbImage before = app->settled_screenshot();

    desktop().key("l");
    ASSERT_TRUE(desktop().wait_for_window(replace_question_title, dialog_timeout))
        << "the question \"Source file already loaded\" did not appear after L";
    sleep_for(Milliseconds(300));
    desktop().key("alt+n");
    ASSERT_TRUE(desktop().wait_for_no_window(replace_question_title, dialog_timeout))
        << "the question did not close after alt+n";
    // A dialog that must not come can only be waited for, so a passing run spends the full 1.5
    // seconds here.
    EXPECT_FALSE(desktop().wait_for_window(open_dialog_title, Milliseconds(1500)).has_value())
        << "the open dialog appeared although the answer was No";

    const RgbImage after = app->settled_screenshot();
    // The same program in the same state draws the same pixels, so no difference is allowed.
    EXPECT_TRUE(region_matches(after, 0, 0, before, 0, "editor-after-answering-no"));
    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(Commands, CancelledOpenDialogKeepsTheStartScreen) {
    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const RgbImage before = app->settled_screenshot();

    desktop().key("l");
    ASSERT_TRUE(desktop().wait_for_window(open_dialog_title, dialog_timeout)) << "no open dialog after L";
    sleep_for(Milliseconds(300));
    desktop().key("Escape");
    ASSERT_TRUE(desktop().wait_for_no_window(open_dialog_title, dialog_timeout))
        << "the open dialog did not close on Escape";
    // The Escape that cancelled the dialog belongs to the dialog, not to the program.
    EXPECT_FALSE(app->wait_for_exit(Milliseconds(1000)).has_value())
        << "the program ended when the dialog was cancelled";

    const RgbImage after = app->settled_screenshot();
    EXPECT_TRUE(region_matches(after, 0, 0, before, 0, "start-screen-after-cancel"));
    EXPECT_TRUE(quit_with_escape(*app));
}

TEST_F(Commands, UnloadableFileIsReportedAndThePictureStays) {
    const std::string bad = temp().file("bad.png");
    // The name has a picture's extension and the content is none, so the load fails on reading the
    // file and not on its name.
    std::ofstream(bad) << "not a picture at all\n";
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    // Taken before the failed load; the comparison at the end shows that picture, selection and
    // results were all kept.
    const RgbImage before = app->settled_screenshot();

    desktop().key("l");
    ASSERT_TRUE(desktop().wait_for_window(replace_question_title, dialog_timeout)) << "no question after L";
    sleep_for(Milliseconds(300));
    desktop().key("alt+y");
    ASSERT_TRUE(desktop().wait_for_window(open_dialog_title, dialog_timeout)) << "no open dialog after Yes";
    sleep_for(Milliseconds(300));
    ASSERT_TRUE(choose_in_open_dialog(bad));

    // The message box, found by its title: the closing file dialog may still
    // be listed for a moment.
    const std::optional<WindowId> message = desktop().wait_for_window(load_failed_title, dialog_timeout);
    ASSERT_TRUE(message.has_value()) << "no message box after choosing a file that is not a picture";
    std::cerr << "message box: \"" << desktop().window_name(*message) << "\"\n";
    sleep_for(Milliseconds(300));
    desktop().key("Return");
    const auto closing = std::chrono::steady_clock::now() + dialog_timeout;
    // Follows this one window by its id rather than its title, so another window of the same name
    // cannot keep the loop waiting.
    auto message_shown = [&] {
        const std::vector<WindowId> ids = desktop().visible_windows();
        return std::find(ids.begin(), ids.end(), *message) != ids.end();
    };
    while (message_shown() && std::chrono::steady_clock::now() < closing) sleep_for(Milliseconds(100));
    ASSERT_FALSE(message_shown()) << "the message box did not close on Return";

    const RgbImage after = app->settled_screenshot();
    EXPECT_TRUE(region_matches(after, 0, 0, before, 0, "editor-after-failed-load"));
    EXPECT_TRUE(quit_with_escape(*app));
}

// The main keyboard's - / * = + do what the keypad's do; 8 without shift does nothing.
TEST_F(Commands, MainKeyboardMinusSlashAsteriskAndPlusActLikeTheKeypad) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    // The selection stays the same throughout, so each step below changes either the target size
    // or the zoom, and the other must hold still.
    const PixelRect whole{0, 0, photo_width, photo_height};
    expect_results(*app, whole, 32, default_zoom_factor, "after-load");

    desktop().key("minus");
    expect_results(*app, whole, 16, default_zoom_factor, "after-minus");

    desktop().key("slash");
    // Slash halves the zoom from 4 to 2 and leaves the size at 16, so the enlarged result is 32
    // pixels wide.
    expect_results(*app, whole, 16, default_zoom_factor / 2, "after-slash");

    // The zoom is below its default here, so an 8 wrongly taken for an asterisk would enlarge the
    // result and show up in the comparison.
    const RgbImage before_8 = app->settled_screenshot();
    desktop().key("8");
    const RgbImage after_8 = app->settled_screenshot();
    EXPECT_TRUE(region_matches(after_8, 0, 0, before_8, 0, "after-8"));

    // "*" is shift+8 on this keyboard.
    desktop().key("asterisk");
    // Back from zoom 2 to 4; the next two keys then double the size from 16 to 32 and from 32 to
    // 64.
    expect_results(*app, whole, 16, default_zoom_factor, "after-asterisk");

    desktop().key("equal");
    expect_results(*app, whole, 32, default_zoom_factor, "after-equal");
    desktop().key("plus");
    expect_results(*app, whole, 64, default_zoom_factor, "after-plus");

    EXPECT_TRUE(quit_with_escape(*app));
}

// After one picture, the open dialog starts in its folder: a bare name is enough.
TEST_F(Commands, OpenDialogTakesABareNameFromTheLastPicturesFolder) {
    const std::string photos = temp().file("photos");
    fs::create_directories(photos);
    const std::string first = photos + "/first.png";
    const std::string other = photos + "/other.png";
    // A copy in a folder of its own, so that the two names in the dialog's folder are known.
    fs::copy_file(photo_, first);
    constexpr int other_width = 300;
    constexpr int other_height = 240;
    // Swapping x and y, and the sizes with them, gives a picture that differs from the photo in
    // content as well as in size. Results left over from the first picture would not pass for
    // those of the second.
    ASSERT_TRUE(write_picture(other, FIF_PNG, other_width, other_height,
                              [](int x, int y) { return block_photo_colour(y, x, other_height, other_width); }));
    TessoraApp* app = start_with_picture(first);
    ASSERT_NE(app, nullptr);
    // Makes sure that the first picture is loaded before the dialog opens, since its folder is
    // what the dialog is to start in.
    expect_results_of(first, *app, {0, 0, photo_width, photo_height}, 32, default_zoom_factor, "first");

    desktop().key("l");
    ASSERT_TRUE(desktop().wait_for_window(replace_question_title, dialog_timeout)) << "no question after L";
    sleep_for(Milliseconds(300));
    desktop().key("alt+y");
    ASSERT_TRUE(desktop().wait_for_window(open_dialog_title, dialog_timeout)) << "no open dialog after Yes";
    sleep_for(Milliseconds(500));
    // No folder is given: a dialog that started elsewhere would not find the file, and the results
    // below would never show it.
    ASSERT_TRUE(choose_in_open_dialog("other.png"));
    expect_results_of(other, *app, {0, 0, other_width, other_height}, 32, default_zoom_factor, "other");

    EXPECT_TRUE(quit_with_escape(*app));
}

// A position in the drawing area.
struct DrawingPoint {
    // Lets a drag be written as a pair of points, from and to.
    int x, y;
};

// The status line's area: bottom right, beside the help text.
constexpr int status_left = 480;
constexpr int status_top = 560;
constexpr int status_right = 800;
constexpr int status_bottom = 600;
// Enough black pixels to count as a line of text. Between 0 and this number the line is taken
// neither as gone nor as shown.
constexpr int status_min_pixels = 40;

int status_pixels(const RgbImage& shot) {
    return count_glyph_pixels(shot, status_left, status_top, status_right, status_bottom, black);
}

// Return alone saves the outputs beside the picture, named after it; a line at
// the bottom right says so for about four seconds, and nothing else moves.
TEST_F(Commands, ReturnAloneInTheSaveDialogSavesBesideThePicture) {
    const std::string photos = temp().file("photos");
    fs::create_directories(photos);
    const std::string coffee = photos + "/coffee.jpg";
    ASSERT_TRUE(write_picture(coffee, FIF_JPEG, photo_width, photo_height, photo_colour));
    TessoraApp* app = start_with_picture(coffee);
    ASSERT_NE(app, nullptr);
    const RgbImage before = app->settled_screenshot();
    // Proves that the area is free of black to begin with, so pixels counted there later belong to
    // the status line.
    EXPECT_EQ(status_pixels(before), 0) << "a status line before any save";

    desktop().key("s");
    ASSERT_TRUE(desktop().wait_for_window(save_dialog_title, dialog_timeout)) << "no save dialog after S";
    // The dialog gets time to take the keyboard; nothing is typed, so Return accepts the name it
    // suggests.
    sleep_for(Milliseconds(500));
    desktop().key("Return");
    ASSERT_TRUE(desktop().wait_for_no_window(save_dialog_title, dialog_timeout)) << "the save dialog stayed";

    // The suggested name keeps "coffee" and drops ".jpg": the outputs are PNG files whatever the
    // picture's format.
    const std::array<std::string, 5> names{"coffee_1.png", "coffee_2.png", "coffee_4.png", "coffee_8.png",
                                           "coffee_16.png"};
    const auto deadline = std::chrono::steady_clock::now() + files_timeout;
    auto all_written = [&] {
        return std::all_of(names.begin(), names.end(),
                           [&](const std::string& n) { return fs::exists(photos + "/" + n); });
    };
    while (!all_written() && std::chrono::steady_clock::now() < deadline) sleep_for(Milliseconds(100));
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(photos)) present.insert(entry.path().filename().string());
    std::set<std::string> expected(names.begin(), names.end());
    // The picture itself must still be there, beside its five outputs.
    expected.insert("coffee.jpg");
    EXPECT_EQ(present, expected) << "files beside the picture";

    // The line shows, in the captions' black, and only it changed.
    const RgbImage shown = app->wait_for_screen([](const RgbImage& s) { return status_pixels(s) >= status_min_pixels; },
                                                Milliseconds(3000));
    // The clock starts when the line is first seen, a little after it appeared. The time measured
    // is therefore short, and the lower limit of 2.5 seconds leaves room below the four expected.
    const auto seen_at = std::chrono::steady_clock::now();
    ASSERT_GE(status_pixels(shown), status_min_pixels) << "no status line after saving";
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Two limits are enough, as the area reaches the right and bottom borders of the
            // drawing area.
            const bool in_status_area = x >= status_left && y >= status_top;
            if (!in_status_area && shown.pixel(x, y) != before.pixel(x, y)) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed outside the status line";
                // Ends the outer loop too, so a changed screen gives one failure and not one for
                // each pixel.
                y = shown.height();
                break;
            }
        }
    }

    // Gone about four seconds later, and the screen is as before.
    const RgbImage gone =
        app->wait_for_screen([](const RgbImage& s) { return status_pixels(s) == 0; }, Milliseconds(8000));
    // The wait ends with the first shot that has no black left in the area, so this is the time
    // the line was visible, up to the 8-second limit.
    const auto shown_for = std::chrono::steady_clock::now() - seen_at;
    EXPECT_EQ(status_pixels(gone), 0) << "the status line stayed";
    EXPECT_GE(shown_for, Milliseconds(2500)) << "the status line went too soon";
    EXPECT_TRUE(region_matches(gone, 0, 0, before, 0, "after-status-line"));

    EXPECT_TRUE(quit_with_escape(*app));
}

// A second save under the same name: the program's own question names the
// five files; No leaves them as they were, Yes replaces them.
TEST_F(Commands, SecondSaveAsksBeforeReplacingTheFiveFiles) {
    const std::string out_dir = temp().file("out");
    fs::create_directories(out_dir);
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    const std::string chosen = out_dir + "/LadyBird.png";
    std::vector<std::string> names;
    // In rising order of factor, so names[0] is the true-size output, which the last check loads.
    for (int factor : {1, 2, 4, 8, 16}) names.push_back(out_dir + "/LadyBird_" + std::to_string(factor) + ".png");
    auto contents = [&] {
        std::vector<std::string> all;
        for (const std::string& name : names) {
            // A file that cannot be opened reads as an empty string, so empty stands for missing
            // as well as for not yet written.
            std::ifstream in(name, std::ios::binary);
            all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    };
    // Polls until the condition holds or the time is up, then reads the files once more after the
    // pause. Callers must test what they get, because a timeout returns in the same way.
    auto wait_for_files = [&](const std::function<bool(const std::vector<std::string>&)>& done) {
        const auto deadline = std::chrono::steady_clock::now() + files_timeout;
        while (!done(contents()) && std::chrono::steady_clock::now() < deadline) sleep_for(Milliseconds(100));
        sleep_for(Milliseconds(300));  // let the last file be finished
        return contents();
    };
    const auto all_there = [](const std::vector<std::string>& all) {
        return std::none_of(all.begin(), all.end(), [](const std::string& c) { return c.empty(); });
    };

    ASSERT_TRUE(save_outputs_as(*app, chosen));
    EXPECT_FALSE(desktop().wait_for_window(replace_outputs_title, Milliseconds(1500)).has_value())
        << "a question although no file existed";
    // The bytes of the first save are the reference for both answers: unchanged after No,
    // different after Yes.
    const std::vector<std::string> first = wait_for_files(all_there);
    ASSERT_TRUE(all_there(first)) << "the first save did not write the five files";

    // Halved, so that a save that replaces them writes other bytes.
    desktop().key("KP_Subtract");
    // Waits for the halved result on the screen, so that the saves below are certain to write the
    // new size.
    expect_results(*app, {0, 0, photo_width, photo_height}, 16, default_zoom_factor, "after-minus");

    // No comes first: it must leave the five files in place, which gives the second save the same
    // reason to ask. After a Yes there would be no first bytes left to compare with.
    for (const char* answer : {"alt+n", "alt+y"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(save_outputs_as(*app, chosen));
        ASSERT_TRUE(desktop().wait_for_window(replace_outputs_title, dialog_timeout))
            << "no question before replacing the five files";
        app->screenshot();
        sleep_for(Milliseconds(300));
        desktop().key(answer);
        ASSERT_TRUE(desktop().wait_for_no_window(replace_outputs_title, dialog_timeout)) << "the question stayed";
        // Made into a string to compare the text; two char pointers would be compared by address.
        if (std::string(answer) == "alt+n") {
            // Gives a save that wrongly goes ahead the time to write, before the bytes are
            // compared.
            sleep_for(Milliseconds(1500));
            EXPECT_TRUE(contents() == first) << "the answer No changed the files";
        }
    }
    // New bytes in the first file show that the second save is under way; the pause inside
    // wait_for_files lets the other four follow before each is compared.
    const std::vector<std::string> replaced =
        wait_for_files([&](const std::vector<std::string>& all) { return all_there(all) && all[0] != first[0]; });
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_NE(replaced[i], first[i]) << names[i] << " not replaced";
    // 16 is the halved target size, which proves that the new result was written and not just
    // other bytes.
    EXPECT_EQ(RgbImage::load(names[0]).width(), 16);
    EXPECT_TRUE(quit_with_escape(*app));
}

// The answer No writes nothing at all.
TEST_F(Commands, AnsweringNoToReplacingFilesKeepsTheirBytes) {
    const std::string out_dir = temp().file("out");
    fs::create_directories(out_dir);
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    const std::string earlier = "an earlier file";
    // One of the five names is taken, and not the first: a single existing output is enough for
    // the question. Its text is no picture, so any rewrite would change it.
    std::ofstream(out_dir + "/LadyBird_4.png", std::ios::binary) << earlier;

    ASSERT_TRUE(save_outputs_as(*app, out_dir + "/LadyBird.png"));
    ASSERT_TRUE(desktop().wait_for_window(replace_outputs_title, dialog_timeout)) << "no question";
    sleep_for(Milliseconds(300));
    desktop().key("alt+n");
    ASSERT_TRUE(desktop().wait_for_no_window(replace_outputs_title, dialog_timeout)) << "the question stayed";
    sleep_for(Milliseconds(1500));
    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(out_dir)) present.insert(entry.path().filename().string());
    // Also shows that the four names that were free stayed unused: No cancels the full save, not
    // just the file that was in the way.
    EXPECT_EQ(present, std::set<std::string>{"LadyBird_4.png"}) << "files written after No";
    std::ifstream in(out_dir + "/LadyBird_4.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), earlier);
    EXPECT_TRUE(quit_with_escape(*app));
}

// Ctrl+Z takes back the last change of the target size; the zoom stays.
TEST_F(Commands, CtrlZUndoesTheLastChange) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    desktop().key("KP_Add");
    // The change must be on the screen before it is undone; otherwise the size 32 expected next
    // could be the one from before the key.
    expect_results(*app, {0, 0, photo_width, photo_height}, 64, default_zoom_factor, "after-plus");
    chord({"ctrl"}, "z");
    expect_results(*app, {0, 0, photo_width, photo_height}, 32, default_zoom_factor, "after-ctrl-z");
    chord({"ctrl"}, "y");
    // Ctrl+Y brings the undone change back, from 32 to 64, with the zoom still at 4.
    expect_results(*app, {0, 0, photo_width, photo_height}, 64, default_zoom_factor, "after-ctrl-y");
    EXPECT_TRUE(quit_with_escape(*app));
}

// A second press soon after the first and near it (what X calls a double
// click) starts a drag like any other.
TEST_F(Commands, TwoQuickDragsSelectTheSecondRectangle) {
    TessoraApp* app = start_with_picture(photo_);
    ASSERT_NE(app, nullptr);
    // The full selection must be shown first, so that the outline checked after the drags can come
    // from them alone.
    expect_outline(*app, {0, 0, photo_width, photo_height});

    // Within the double-click time and distance of each other: the second
    // press is 10 px from the first, well under half a second later.
    constexpr Milliseconds quick(40);
    // The second rectangle differs from the first in place and size. If its press were ignored,
    // the selection would stay at source (100, 60)-(200, 160) and the check would fail.
    const std::pair<DrawingPoint, DrawingPoint> drags[] = {{{60, 40}, {110, 90}}, {{70, 50}, {170, 150}}};
    for (const auto& [from, to] : drags) {
        // Single steps with fixed pauses of 40 ms: from one press to the next there are four of
        // them, about 160 ms.
        app->mouse_move(from.x, from.y);
        sleep_for(quick);
        desktop().mouse_down();
        sleep_for(quick);
        app->mouse_move(to.x, to.y);
        sleep_for(quick);
        desktop().mouse_up();
        sleep_for(quick);
    }

    // (70, 50)-(170, 150) on the preview is source (120, 80)-(320, 280).
    expect_outline(*app, {120, 80, 320, 280});
    // The results must follow the second drag as well, not just the outline.
    expect_results(*app, {120, 80, 320, 280}, 32, default_zoom_factor, "after-second-drag");
    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
