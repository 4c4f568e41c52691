#pragma once

// The GoogleTest fixture of the end-to-end tests: a temporary folder, a
// private X server and the program installed into the folder, plus the steps
// and screen checks the tests share. On a failure the last screenshot and the
// program's log are kept in e2e-output/<suite>.<test>/ below the working
// folder (or below TESSORA_E2E_OUTPUT_DIR).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "pictures.h"

namespace e2e {

// Colours the program draws, 0 to 255.
inline constexpr Rgb dark_grey{169, 169, 169};
inline constexpr Rgb light_blue{173, 216, 230};
inline constexpr Rgb dark_blue{0, 0, 139};
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb outline_grey{204, 204, 204};

// How long the tests wait for the program's window, a dialog, a change on
// the screen and files on disk.
inline constexpr Milliseconds window_timeout(20000);
inline constexpr Milliseconds dialog_timeout(15000);
inline constexpr Milliseconds change_timeout(8000);
inline constexpr Milliseconds files_timeout(10000);

inline constexpr const char* open_dialog_title = "^Choose a source image$";
inline constexpr const char* save_dialog_title = "^Save as an image$";
inline constexpr const char* replace_question_title = "^Source file already loaded$";
inline constexpr const char* replace_outputs_title = "^Files already exist$";
inline constexpr const char* load_failed_title = "^Could not load the picture$";

// A pixel mostly covered by a glyph of the given colour (anti-aliased edges
// blend with the dark grey background; this asks for well over half cover).
bool is_glyph_pixel(Rgb pixel, Rgb text_colour);
// Number of glyph pixels of `colour` in the rectangle (right/bottom exclusive).
int count_glyph_pixels(const RgbImage& shot, int left, int top, int right, int bottom, Rgb colour);
// The lowest row in the rectangle holding a glyph pixel of `colour`, or -1.
int lowest_glyph_row(const RgbImage& shot, int left, int top, int right, int bottom, Rgb colour);
// Whether the editor view is shown: the help text's first line.
bool shows_help_text(const RgbImage& shot);
// Whether the start screen's logo is shown: its tiles, which cover about a
// third of the logo's box (200, 100)-(600, 500), stand out from the background.
bool shows_start_screen_logo(const RgbImage& shot);
// The region (left, top) of `shot`, `expected`'s size, equals `expected`
// within `tolerance` per channel (no report: for waiting on a change).
bool region_equals(const RgbImage& shot, int left, int top, const RgbImage& expected, int tolerance);

class TessoraTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program installed in program_dir() and waits for its window.
    // The fixture owns it (it is stopped after the test). Adds a failure and
    // returns null when no window appears.
    TessoraApp* start_program();
    // The same for the program at `binary_dir` with `arguments`, run in `working_dir`.
    TessoraApp* start_program(const std::string& binary_dir, const std::vector<std::string>& arguments,
                              const std::string& working_dir);
    // start_program, then L with `picture`; null (and a failure) when either fails.
    TessoraApp* start_with_picture(const std::string& picture);
    // Starts the program without waiting for a window: the copy in
    // program_dir() with no arguments, or the given binary's folder with
    // arguments, run in `working_dir`.
    TessoraApp& launch_program();
    TessoraApp& launch_program(const std::string& binary_dir, const std::vector<std::string>& arguments,
                               const std::string& working_dir);

    // Writes block_photo_colour's photo of `width` x `height` into the test's
    // folder as `name` in `format`; returns its path (a failure when it
    // could not be written).
    std::string write_block_photo(const std::string& name, FREE_IMAGE_FORMAT format, int width, int height);

    // L, the open dialog, the path, Return; waits until the editor view shows.
    testing::AssertionResult load_picture(TessoraApp& app, const std::string& path);
    // Types a path into the open dialog that is already shown and confirms it.
    testing::AssertionResult choose_in_open_dialog(const std::string& path);
    // S, the save dialog, ctrl+a, the path (as into the open dialog), Return;
    // waits until the dialog closes.
    testing::AssertionResult save_outputs_as(TessoraApp& app, const std::string& path);
    // Escape, then the exit code 0 within a few seconds.
    testing::AssertionResult quit_with_escape(TessoraApp& app);

    // Puts the program into program_dir() (the Linux build's binary; the
    // logo is installed after this).
    virtual void install_program();
    // The command line that starts the installed program in place of the
    // Linux binary (e.g. through wine); empty for the binary itself.
    virtual std::vector<std::string> program_command() const;
    // Variables added to every child's environment.
    virtual std::vector<std::string> extra_environment() const { return {}; }

    // The folder that holds the copy of the program and its logo.
    const std::string& program_dir() const { return program_dir_; }
    // The program's XDG_DATA_HOME.
    std::string xdg_data_dir() const { return xdg_dir_ + "/data"; }
    // What the last program started wrote to stdout and stderr so far.
    std::string program_output() const;
    const TempDir& temp() const { return temp_; }
    const Desktop& desktop() const { return *desktop_; }
    // Replaces logo.png beside the program (an empty source removes it).
    void install_logo(const std::string& source_path);
    // Where a failing test keeps its pictures; created on first use.
    std::string output_dir() const;
    // Saves a picture into output_dir() and returns its path.
    std::string keep_picture(const RgbImage& image, const std::string& name) const;

    // The region (left, top) of `shot`, `expected`'s size, equals `expected`
    // within `tolerance` per channel. On failure both pictures are kept.
    testing::AssertionResult region_matches(const RgbImage& shot, int left, int top, const RgbImage& expected,
                                            int tolerance, const std::string& what) const;
    // The pixel has the colour within `tolerance` per channel.
    testing::AssertionResult pixel_is(const RgbImage& shot, int x, int y, Rgb expected, int tolerance) const;

private:
    std::string output_dir_path() const;

    TempDir temp_;
    std::string program_dir_;
    std::string xdg_dir_;
    std::unique_ptr<XServer> x_server_;
    std::unique_ptr<Desktop> desktop_;
    std::vector<std::string> app_logs_;
    std::vector<std::unique_ptr<TessoraApp>> apps_;  // destroyed first: the programs end before their X server
};

}  // namespace e2e
