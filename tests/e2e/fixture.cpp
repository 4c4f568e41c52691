/*
 * Drives the real program end to end: each test gets a temporary folder with its own copy of the
 * program, an X server and a Desktop that sends keys to it. SetUp builds these in order of
 * dependence, and TearDown first saves evidence of a failure, then takes them down in reverse. The
 * start methods build on launch_program, which owns the running programs and pairs each with a
 * log. The dialog helpers send keys, wait for windows by title and return an AssertionResult, so
 * the test decides how to react. The free functions judge screenshots by colour, with some
 * tolerance for anti-aliased text.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace e2e {

namespace {

namespace fs = std::filesystem;

constexpr Milliseconds view_timeout(15000);
constexpr Milliseconds exit_timeout(10000);
// Pause around typing into a dialog: once after it appears, and again between the typed path and
// Return.
constexpr Milliseconds before_confirm(300);
constexpr size_t log_bytes_shown = 4000;

// Share of the distance from the background to the text colour a pixel must
// cover to count as part of a glyph.
constexpr double glyph_cover = 0.6;

// The first line of the help text stands on y = 470; its glyphs lie above.
constexpr int help_first_baseline = 470;
// With the baseline at 470, shows_help_text scans rows 458 to 470 inclusive, 13 rows in all.
constexpr int help_glyph_height = 12;
constexpr int help_probe_right = 300;
constexpr int help_min_pixels = 30;

// Works on its own copy and swaps characters one for one, so the length stays the same. Distinct
// names can end up equal: "a b" and "a/b" both become "a_b".
std::string safe_file_name(std::string name) {
    for (char& c : name) {
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 127, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') c = '_';
    }
    return name;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers rely on
// this for logs and for /proc entries that may vanish.
std::string read_text_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Copies this process's environment without the replaced names, then appends the test's own
// values. Dropping the old entries first keeps a name from appearing twice. WAYLAND_DISPLAY and
// SDL_VIDEODRIVER are dropped and not set again, so children are left with DISPLAY to find their
// screen.
std::vector<std::string> child_environment(const std::string& display, const std::string& xdg_dir) {
    // Variables that would point a child at another display or at the user's own settings.
    const std::vector<std::string> replaced{"DISPLAY",       "WAYLAND_DISPLAY",       "GSETTINGS_BACKEND",
                                            "NO_AT_BRIDGE",  "LIBGL_ALWAYS_SOFTWARE", "XDG_CONFIG_HOME",
                                            "XDG_DATA_HOME", "XDG_CACHE_HOME",        "SDL_VIDEODRIVER"};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // An entry without "=" makes find return npos, and substr then takes the whole entry as
        // the name.
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(replaced.begin(), replaced.end(), name) == replaced.end()) environment.push_back(entry);
    }
    environment.push_back("DISPLAY=" + display);
    // Settings live in memory only, so a child neither reads nor changes the user's stored GTK
    // settings.
    environment.push_back("GSETTINGS_BACKEND=memory");
    environment.push_back("NO_AT_BRIDGE=1");
    // Mesa then renders on the CPU, so the tests do not depend on a graphics card.
    environment.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    // GTK's file chooser records recent files: keep that inside the test's folder.
    environment.push_back("XDG_CONFIG_HOME=" + xdg_dir + "/config");
    environment.push_back("XDG_DATA_HOME=" + xdg_dir + "/data");
    environment.push_back("XDG_CACHE_HOME=" + xdg_dir + "/cache");
    return environment;
}

// Where each thread of a process waits in the kernel: tells a hang at start-up apart from slowness.
std::string wait_channels(pid_t pid) {
    std::string channels;
    std::error_code error;
    // The error_code overload does not throw when the process has already gone: the loop then has
    // nothing to visit and the result is empty.
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::string comm = read_text_file(task.path().string() + "/comm");
        // The kernel ends comm with a newline; without removing it each thread's "name:channel"
        // pair would break across two lines.
        if (!comm.empty() && comm.back() == '\n') comm.pop_back();
        channels += comm + ":" + read_text_file(task.path().string() + "/wchan") + " ";
    }
    return channels;
}

}  // namespace

// Measures closeness to the text colour, as a share of the distance between background and text.
// If that full distance is 169, the limit is 0.4 * 169 = 67.6, cut to 67: a pixel at distance 67
// counts, one at 68 does not.
bool is_glyph_pixel(Rgb pixel, Rgb text_colour) {
    const int full = colour_distance(dark_grey, text_colour);
    return colour_distance(pixel, text_colour) <= static_cast<int>((1.0 - glyph_cover) * full);
}

void TessoraTest::SetUp() {
    program_dir_ = temp_.file("program");
    xdg_dir_ = temp_.file("xdg");
    fs::create_directories(program_dir_);
    std::error_code ignored;
    // Uses output_dir_path, not output_dir, because the latter would create the folder; a test
    // that keeps nothing leaves none behind.
    fs::remove_all(output_dir_path(), ignored);  // pictures of an earlier run
    for (const char* sub : {"config", "data", "cache"}) fs::create_directories(xdg_dir_ + "/" + sub);

    install_program();
    install_logo(std::string(TESSORA_SOURCE_DIR) + "/assets/logo.png");

    // The server must run first: its display number is known only once it has started, and both
    // the children's environment and the Desktop need it.
    x_server_ = std::make_unique<XServer>(temp_.file("xvfb.log"));
    std::vector<std::string> environment = child_environment(x_server_->display(), xdg_dir_);
    for (const std::string& entry : extra_environment()) environment.push_back(entry);
    desktop_ = std::make_unique<Desktop>(x_server_->display(), environment, temp_.path());
}

void TessoraTest::install_program() {
    const std::string binary = program_dir_ + "/tessora";
    // copy_file throws if the target exists, so this counts on program_dir_ being freshly made and
    // still without a binary.
    fs::copy_file(TESSORA_BINARY, binary);
    fs::permissions(binary, fs::perms::owner_all, fs::perm_options::add);
}

// An empty command is the signal for launch_program to start the binary in the given folder
// directly.
std::vector<std::string> TessoraTest::program_command() const { return {}; }

void TessoraTest::TearDown() {
    if (HasFailure()) {
        // The same index serves both lists because launch_program adds one log and one program per
        // launch. Names get a number only when several programs ran: "screen.png" for one,
        // "screen-1.png" and "screen-2.png" for two.
        for (size_t i = 0; i < apps_.size(); ++i) {
            const std::string suffix = apps_.size() > 1 ? "-" + std::to_string(i + 1) : "";
            if (!apps_[i]->last_screenshot().empty()) {
                std::cerr << "last screenshot: " << keep_picture(apps_[i]->last_screenshot(), "screen" + suffix)
                          << "\n";
            }
            const std::string log = read_text_file(app_logs_[i]);
            if (!log.empty()) {
                const std::string kept = output_dir() + "/program" + suffix + ".log";
                std::ofstream(kept) << log;
                // The kept file holds the whole log, while the console gets just its end: of 10000
                // bytes, those from offset 6000 on.
                std::cerr << "program output (" << kept << "):\n"
                          << log.substr(log.size() > log_bytes_shown ? log.size() - log_bytes_shown : 0) << "\n";
            }
        }
    }
    // Programs go first, since each holds a reference to the Desktop and is a client of the X
    // server.
    apps_.clear();
    desktop_.reset();
    x_server_.reset();
}

std::string TessoraTest::program_output() const {
    return app_logs_.empty() ? std::string() : read_text_file(app_logs_.back());
}

TessoraApp& TessoraTest::launch_program() { return launch_program(program_dir_, {}, ""); }

TessoraApp& TessoraTest::launch_program(const std::string& binary_dir, const std::vector<std::string>& arguments,
                                        const std::string& working_dir) {
    // The number comes from the logs so far, giving program-1.log, program-2.log and so on, so
    // programs started in one test do not mix their output.
    app_logs_.push_back(temp_.file("program-" + std::to_string(app_logs_.size() + 1) + ".log"));
    std::vector<std::string> command = program_command();
    if (command.empty()) {
        apps_.push_back(std::make_unique<TessoraApp>(*desktop_, binary_dir, app_logs_.back(), arguments, working_dir));
    } else {
        command.insert(command.end(), arguments.begin(), arguments.end());
        apps_.push_back(std::make_unique<TessoraApp>(
            *desktop_, command, working_dir.empty() ? program_dir_ : working_dir, app_logs_.back()));
    }
    // The reference stays valid when more programs are launched: the vector may move its pointers,
    // but not the objects they own.
    return *apps_.back();
}

TessoraApp* TessoraTest::start_program() { return start_program(program_dir_, {}, ""); }

TessoraApp* TessoraTest::start_program(const std::string& binary_dir, const std::vector<std::string>& arguments,
                                       const std::string& working_dir) {
    TessoraApp& app = launch_program(binary_dir, arguments, working_dir);
    if (!app.wait_for_window(window_timeout)) {
        // Read once, so that all parts of the message below describe the same state.
        const bool running = app.running();
        // Counting hidden windows too tells a window that was created but never shown from one
        // that was never created.
        const size_t unmapped = desktop_->find_windows(TessoraApp::window_title_regex, false).size();
        ADD_FAILURE() << "the program's window \"tessora v0.2\" did not appear within " << window_timeout.count() / 1000
                      << " s"
                      << (running ? " (the program still runs"
                                  : " (the program ended with exit code " +
                                        std::to_string(app.wait_for_exit(Milliseconds(0)).value_or(-1)))
                      << "; windows of that name, shown or not: " << unmapped << ")\n"
                      << (running ? "program's threads are waiting in: " + wait_channels(app.pid()) : "")
                      << "\nwhole screen: " << keep_picture(desktop_->capture_screen(), "whole-screen");
        return nullptr;
    }
    // Keyboard focus follows the pointer on a bare X server: keep the pointer
    // over the window, away from anything that reacts to it.
    app.mouse_move(app.geometry().width - 20, app.geometry().height - 20);
    return &app;
}

TessoraApp* TessoraTest::start_with_picture(const std::string& picture) {
    TessoraApp* app = start_program();
    if (app == nullptr) return nullptr;
    // The failure is recorded but does not end the test, so callers must check for null before
    // using the program.
    const testing::AssertionResult loaded = load_picture(*app, picture);
    if (!loaded) {
        ADD_FAILURE() << loaded.message();
        return nullptr;
    }
    return app;
}

std::string TessoraTest::write_block_photo(const std::string& name, FREE_IMAGE_FORMAT format, int width, int height) {
    const std::string path = temp_.file(name);
    // A failed write is reported without stopping here, and the path is returned all the same.
    EXPECT_TRUE(write_picture(path, format, width, height,
                              [=](int x, int y) { return block_photo_colour(x, y, width, height); }))
        << "could not write " << path;
    return path;
}

testing::AssertionResult TessoraTest::choose_in_open_dialog(const std::string& path) {
    desktop_->type_path_into_file_dialog(path);
    sleep_for(before_confirm);
    desktop_->key("Return");
    // A closed dialog shows only that the path was accepted, not that the picture loaded;
    // load_picture checks the screen for that.
    if (!desktop_->wait_for_no_window(open_dialog_title, dialog_timeout)) {
        return testing::AssertionFailure() << "the open dialog did not close after Return with \"" << path << "\"";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult TessoraTest::load_picture(TessoraApp& app, const std::string& path) {
    desktop_->key("l");
    if (!desktop_->wait_for_window(open_dialog_title, dialog_timeout)) {
        // Called for its side effect: the capture becomes last_screenshot, which TearDown saves
        // for the failed test.
        app.screenshot();
        return testing::AssertionFailure() << "the open dialog \"Choose a source image\" did not appear after L";
    }
    // The dialog lists its start folder as it opens; typing waits for it to settle.
    sleep_for(before_confirm);
    testing::AssertionResult chosen = choose_in_open_dialog(path);
    if (!chosen) return chosen;
    // wait_for_screen returns its last capture on success and on timeout alike, so the check is
    // repeated below to tell them apart.
    const RgbImage shot = app.wait_for_screen(shows_help_text, view_timeout);
    if (!shows_help_text(shot)) {
        return testing::AssertionFailure() << "the editor view (its help text at y " << help_first_baseline
                                           << ") did not appear after loading " << path;
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult TessoraTest::save_outputs_as(TessoraApp& app, const std::string& path) {
    desktop_->key("s");
    if (!desktop_->wait_for_window(save_dialog_title, dialog_timeout)) {
        app.screenshot();
        return testing::AssertionFailure() << "the save dialog \"Save as an image\" did not appear after S";
    }
    sleep_for(before_confirm);
    // Selects the name already in the entry, so that the typed path replaces it instead of being
    // added to it.
    desktop_->key("ctrl+a");
    // The dialog starts in the picture's folder, whose names the entry
    // completes: a "/" typed in one go with the rest can lose the next character.
    desktop_->type_path_into_file_dialog(path);
    sleep_for(before_confirm);
    desktop_->key("Return");
    // Success means the dialog has closed; a test that needs the files must still wait for them on
    // disk.
    if (!desktop_->wait_for_no_window(save_dialog_title, dialog_timeout)) {
        return testing::AssertionFailure() << "the save dialog did not close after Return with \"" << path << "\"";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult TessoraTest::quit_with_escape(TessoraApp& app) {
    desktop_->key("Escape");
    // No value means the program is still running, which is reported apart from a wrong code. A
    // program ended by signal 11 would show up below as 128 + 11 = 139.
    const std::optional<int> code = app.wait_for_exit(exit_timeout);
    if (!code) {
        app.screenshot();
        return testing::AssertionFailure()
               << "the program did not end within " << exit_timeout.count() / 1000 << " s after Escape";
    }
    if (*code != 0) return testing::AssertionFailure() << "exit code after Escape: expected 0, actual " << *code;
    return testing::AssertionSuccess();
}

void TessoraTest::install_logo(const std::string& source_path) {
    const std::string logo = program_dir_ + "/logo.png";
    // copy_file refuses to overwrite, so the old logo must go first. Removing a file that is not
    // there is no error, which covers the first call from SetUp.
    fs::remove(logo);
    if (!source_path.empty()) fs::copy_file(source_path, logo);
}

// Needs a running test, as current_test_info is null outside one. Slashes in parameterised names
// are replaced, so "Sizes/Load" with test "Opens/0" gives the single folder "Sizes_Load.Opens_0".
std::string TessoraTest::output_dir_path() const {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const char* root = std::getenv("TESSORA_E2E_OUTPUT_DIR");
    // A variable that is set but empty counts as unset.
    const std::string base = root != nullptr && *root != '\0' ? root : fs::current_path().string() + "/e2e-output";
    return base + "/" + safe_file_name(std::string(info->test_suite_name()) + "." + info->name());
}

std::string TessoraTest::output_dir() const {
    const std::string dir = output_dir_path();
    fs::create_directories(dir);
    return dir;
}

std::string TessoraTest::keep_picture(const RgbImage& image, const std::string& name) const {
    const std::string path = output_dir() + "/" + safe_file_name(name) + ".png";
    // The problem is returned as text in place of the path, because callers only print the result
    // and the original failure should stay the one reported.
    if (!image.save_png(path)) return "(could not save " + path + ")";
    return path;
}

testing::AssertionResult TessoraTest::region_matches(const RgbImage& shot, int left, int top, const RgbImage& expected,
                                                     int tolerance, const std::string& what) const {
    // Without this check an empty picture would have no pixels to compare and so would match.
    if (expected.empty()) return testing::AssertionFailure() << what << ": no expected picture";
    // Two opposite corners are enough for a rectangle. The last pixel is at left + width - 1: from
    // 200 with width 400 that is 599.
    if (!shot.contains(left, top) || !shot.contains(left + expected.width() - 1, top + expected.height() - 1)) {
        return testing::AssertionFailure()
               << what << ": the region (" << left << ", " << top << ") size " << expected.width() << "x"
               << expected.height() << " is not inside the screenshot of " << shot.width() << "x" << shot.height();
    }
    int mismatches = 0;
    int worst = 0;
    std::ostringstream first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const Rgb want = expected.pixel(x, y);
            const Rgb got = shot.pixel(left + x, top + y);
            const int distance = colour_distance(want, got);
            if (distance <= tolerance) continue;
            // The count is tested before it goes up, so only the first mismatch in reading order
            // is described; later ones add to the count and to worst.
            if (mismatches++ == 0) {
                first << "first at window (" << left + x << ", " << top + y << "), picture (" << x << ", " << y
                      << "): expected " << to_string(want) << ", actual " << to_string(got);
            }
            worst = std::max(worst, distance);
        }
    }
    if (mismatches == 0) return testing::AssertionSuccess();
    const std::string actual_path =
        keep_picture(shot.crop(left, top, expected.width(), expected.height()), what + "-actual");
    const std::string expected_path = keep_picture(expected, what + "-expected");
    return testing::AssertionFailure() << what << ": " << mismatches << " of " << expected.width() * expected.height()
                                       << " pixels differ by more than " << tolerance << " (worst " << worst << "); "
                                       << first.str() << "\n  actual: " << actual_path
                                       << "\n  expected: " << expected_path;
}

// Stops at the first differing pixel and saves nothing, which suits repeated polling. An empty
// picture or a region outside the shot is simply no match, so a wait carries on.
bool region_equals(const RgbImage& shot, int left, int top, const RgbImage& expected, int tolerance) {
    if (expected.empty() || !shot.contains(left, top) ||
        !shot.contains(left + expected.width() - 1, top + expected.height() - 1)) {
        return false;
    }
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (colour_distance(expected.pixel(x, y), shot.pixel(left + x, top + y)) > tolerance) return false;
        }
    }
    return true;
}

testing::AssertionResult TessoraTest::pixel_is(const RgbImage& shot, int x, int y, Rgb expected, int tolerance) const {
    if (!shot.contains(x, y)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the screenshot of "
                                           << shot.width() << "x" << shot.height();
    }
    const Rgb actual = shot.pixel(x, y);
    if (is_near(actual, expected, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << "): expected " << to_string(expected)
                                       << " (within " << tolerance << "), actual " << to_string(actual);
}

int count_glyph_pixels(const RgbImage& shot, int left, int top, int right, int bottom, Rgb colour) {
    int count = 0;
    // The rectangle is clipped to the screenshot, so it may reach past the edges; one wholly
    // outside gives 0.
    for (int y = std::max(top, 0); y < std::min(bottom, shot.height()); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, shot.width()); ++x) {
            if (is_glyph_pixel(shot.pixel(x, y), colour)) ++count;
        }
    }
    return count;
}

int lowest_glyph_row(const RgbImage& shot, int left, int top, int right, int bottom, Rgb colour) {
    // Rows are scanned from the bottom up, so the first hit is the answer. A bottom of 471 in a
    // taller shot starts at row 470, as the bottom is exclusive.
    for (int y = std::min(bottom, shot.height()) - 1; y >= std::max(top, 0); --y) {
        for (int x = std::max(left, 0); x < std::min(right, shot.width()); ++x) {
            if (is_glyph_pixel(shot.pixel(x, y), colour)) return y;
        }
    }
    return -1;
}

bool shows_start_screen_logo(const RgbImage& shot) {
    constexpr int logo_left = 200;
    constexpr int logo_top = 100;
    constexpr int logo_size = 400;
    constexpr int background_tolerance = 2;
    int logo_pixels = 0;
    for (int y = logo_top; y < logo_top + logo_size; ++y) {
        for (int x = logo_left; x < logo_left + logo_size; ++x) {
            if (!is_near(shot.pixel(x, y), dark_grey, background_tolerance)) ++logo_pixels;
        }
    }
    // The bar is a fifth of the box, 400 * 400 / 5 = 32000 pixels, well under the third or so that
    // the tiles cover.
    return logo_pixels > logo_size * logo_size / 5;
}

bool shows_help_text(const RgbImage& shot) {
    // The bottom is exclusive, so the + 1 brings in row 470 itself. Asking for 30 pixels keeps a
    // few stray dark ones from passing as text.
    return count_glyph_pixels(shot, 10, help_first_baseline - help_glyph_height, help_probe_right,
                              help_first_baseline + 1, dark_blue) >= help_min_pixels;
}

}  // namespace e2e
