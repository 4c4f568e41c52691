// The Windows build (dist/tessora-win64, made by make windows) driven under
// wine in Xvfb: the Win32 dialogs, the files it writes compared byte for byte
// with this Linux build's core, and the exit codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "core/picture/load_picture.h"
#include "core/files/output_files.h"
#include "core/pixelation.h"
#include "fixture.h"
#include "wine_tools.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Milliseconds window_timeout(60000);
constexpr Milliseconds dialog_timeout(20000);
constexpr Milliseconds files_timeout(20000);
constexpr Milliseconds exit_timeout(20000);
constexpr Milliseconds before_typing(500);
constexpr Milliseconds wineserver_timeout(60000);
// The start screen's logo box (right and bottom exclusive) and how much of it
// the logo covers at least.
constexpr int logo_left = 200;
constexpr int logo_top = 100;
constexpr int logo_right = 600;
constexpr int logo_bottom = 500;
constexpr int logo_min_pixels = 10000;
constexpr int photo_width = 240;
constexpr int photo_height = 160;
// The keypad's minus halves the starting target size of 32.
constexpr int halved_target_size = 16;
// "Bilder-ü-日本", spelled in UTF-8 bytes.
const char* const non_ascii_folder = "Bilder-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC";

// The same prefix as scripts/windows/run-wine: made once, reused.
std::string wine_prefix() {
    const std::string cache = environment_or("XDG_CACHE_HOME", environment_or("HOME", "/root") + "/.cache");
    return environment_or("TESSORA_WINEPREFIX", cache + "/tessora/wine64");
}

class WindowsProgram : public TessoraTest {
protected:
    void SetUp() override {
        if (!fs::is_regular_file(dist_folder() + "/tessora.exe")) {
            GTEST_SKIP() << "no " << dist_folder() << "/tessora.exe: run make windows first";
        }
        // A wineserver keeps the X display of its first program: every test
        // has its own display, so every test has its own wineserver.
        stop_wineserver();
        TessoraTest::SetUp();
    }
    void TearDown() override {
        TessoraTest::TearDown();
        stop_wineserver();
    }

    void install_program() override {
        for (const auto& entry : fs::directory_iterator(dist_folder())) {
            fs::copy(entry.path(), fs::path(program_dir()) / entry.path().filename(), fs::copy_options::recursive);
        }
    }
    std::vector<std::string> program_command() const override { return {"wine", program_dir() + "/tessora.exe"}; }
    std::vector<std::string> extra_environment() const override { return wine_environment(); }

    static std::vector<std::string> wine_environment() {
        return {"WINEPREFIX=" + wine_prefix(), "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEARCH=win64"};
    }

    static void stop_wineserver() {
        std::vector<std::string> environment = wine_environment();
        environment.push_back("PATH=" + environment_or("PATH", "/usr/bin:/bin"));
        run_tool({"wineserver", "-k"}, environment, wineserver_timeout);
        run_tool({"wineserver", "-w"}, environment, wineserver_timeout);
    }

    // Without a window manager nothing gets the keyboard by itself.
    void focus(WindowId window) const { desktop().xdotool({"windowfocus", "--sync", std::to_string(window)}); }

    // Focuses the program's window and presses `key` there.
    void press_in_program(TessoraApp& app, const std::string& key) const {
        focus(app.window());
        sleep_for(Milliseconds(200));
        desktop().key(key);
    }

    // Types `path` into the file dialog of that title, already opened, and confirms it.
    testing::AssertionResult answer_file_dialog(const char* title, const std::string& path) const {
        const std::optional<WindowId> dialog = desktop().wait_for_window(title, dialog_timeout);
        if (!dialog) return testing::AssertionFailure() << "no dialog titled " << title;
        sleep_for(before_typing);
        focus(*dialog);
        desktop().key("ctrl+a");
        desktop().type(path);
        sleep_for(before_typing);
        desktop().key("Return");
        if (!desktop().wait_for_no_window(title, dialog_timeout)) {
            return testing::AssertionFailure() << "the dialog " << title << " did not close after " << path;
        }
        return testing::AssertionSuccess();
    }

    testing::AssertionResult load_through_dialog(TessoraApp& app, const std::string& linux_path) {
        press_in_program(app, "l");
        testing::AssertionResult answered = answer_file_dialog(open_dialog_title, windows_path(linux_path));
        if (!answered) return answered;
        const RgbImage shot = app.wait_for_screen(shows_help_text, dialog_timeout);
        if (!shows_help_text(shot)) return testing::AssertionFailure() << "no editor view after loading " << linux_path;
        return testing::AssertionSuccess();
    }

    testing::AssertionResult save_through_dialog(TessoraApp& app, const std::string& linux_path) {
        press_in_program(app, "s");
        return answer_file_dialog(save_dialog_title, windows_path(linux_path));
    }

    // The five files this Linux build's core writes for the picture, its
    // whole area selected, at `target_size`; in a folder of their own.
    std::vector<std::string> expected_files(const std::string& picture, int target_size, const std::string& name) {
        const std::string folder = temp().file("expected-" + std::to_string(target_size));
        fs::create_directories(folder);
        auto loaded = core::load_picture(picture, nullptr);
        EXPECT_TRUE(loaded.ok()) << picture;
        if (!loaded.ok()) return {};
        core::Pixelation pixelation(std::move(loaded.value().bitmap));
        EXPECT_TRUE(pixelation.set_target_size(target_size));
        EXPECT_TRUE(core::save_outputs(pixelation, folder + "/" + name).ok());
        std::vector<std::string> contents;
        for (int i = 0; i < core::Pixelation::output_count; ++i) {
            contents.push_back(file_bytes(core::output_file_name(folder + "/" + base::without_extension(name), i)));
        }
        return contents;
    }

    // Waits until the five files of `chosen` (a path with ".png") hold `expected`.
    testing::AssertionResult files_become(const std::string& chosen, const std::vector<std::string>& expected) {
        const std::string base = base::without_extension(chosen);
        const auto deadline = std::chrono::steady_clock::now() + files_timeout;
        std::string differing;
        do {
            differing.clear();
            for (int i = 0; i < core::Pixelation::output_count; ++i) {
                const std::string name = core::output_file_name(base, i);
                if (file_bytes(name) != expected.at(static_cast<std::size_t>(i))) differing += " " + name;
            }
            if (differing.empty()) return testing::AssertionSuccess();
            sleep_for(Milliseconds(200));
        } while (std::chrono::steady_clock::now() < deadline);
        std::string found;
        for (const auto& entry : fs::directory_iterator(fs::u8path(chosen).parent_path())) {
            found += " " + entry.path().filename().u8string();
        }
        std::string windows;
        for (const WindowId window : desktop().visible_windows())
            windows += " \"" + desktop().window_name(window) + "\"";
        return testing::AssertionFailure()
               << "not byte-identical to the Linux build's files:" << differing << "\nthe folder holds:" << found
               << "\nwindows shown:" << windows
               << "\nwhole screen: " << keep_picture(desktop().capture_screen(), "whole-screen");
    }
};

TEST_F(WindowsProgram, LoadsThroughTheOpenDialogAndSavesTheLinuxBuildsFiles) {
    const std::string photo = write_block_photo("photo.png", FIF_PNG, photo_width, photo_height);
    const std::string chosen = temp().file("out/sprite.png");
    fs::create_directories(temp().file("out"));

    TessoraApp* app = start_program();
    ASSERT_NE(app, nullptr);
    const RgbImage start = app->settled_screenshot();
    EXPECT_FALSE(shows_help_text(start)) << "the start screen shows the editor's help";
    int logo_pixels = 0;
    for (int y = logo_top; y < logo_bottom; ++y) {
        for (int x = logo_left; x < logo_right; ++x) logo_pixels += is_near(start.pixel(x, y), dark_grey, 10) ? 0 : 1;
    }
    EXPECT_GT(logo_pixels, logo_min_pixels) << "no logo on the start screen";

    ASSERT_TRUE(load_through_dialog(*app, photo));
    const RgbImage editor = app->settled_screenshot();
    // The preview at the top left, output 0 below it and its enlargement to
    // the right: the photo's top-left block in each, not the background.
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{35, 340}, std::pair{360, 246}}) {
        EXPECT_FALSE(is_near(editor.pixel(x, y), dark_grey, 10))
            << "background at (" << x << ", " << y << "): " << to_string(editor.pixel(x, y));
    }

    ASSERT_TRUE(save_through_dialog(*app, chosen));
    EXPECT_TRUE(files_become(chosen, expected_files(photo, core::Pixelation::initial_target_size, "sprite.png")));

    // A second save under the same name asks first (Yes is the box's default), then replaces the five files.
    press_in_program(*app, "KP_Subtract");
    sleep_for(Milliseconds(500));
    ASSERT_TRUE(save_through_dialog(*app, chosen));
    const std::optional<WindowId> replace = desktop().wait_for_window("^Files already exist$", dialog_timeout);
    ASSERT_TRUE(replace.has_value()) << "no question before replacing the five files";
    sleep_for(before_typing);
    focus(*replace);
    desktop().key("Return");
    EXPECT_TRUE(files_become(chosen, expected_files(photo, halved_target_size, "sprite.png")));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp().file("out"))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"sprite_1.png", "sprite_16.png", "sprite_2.png", "sprite_4.png",
                                               "sprite_8.png"}))
        << "no temporary file left behind";

    // A file that is no picture: the box, then the program goes on.
    const std::string text_file = temp().file("notes.png");
    std::ofstream(text_file) << "this is text, not a picture\n";
    press_in_program(*app, "l");
    // A picture is loaded already: the question comes first; Yes is its default.
    const std::optional<WindowId> question = desktop().wait_for_window(replace_question_title, dialog_timeout);
    ASSERT_TRUE(question.has_value()) << "no question before replacing the loaded picture";
    sleep_for(before_typing);
    focus(*question);
    desktop().key("Return");
    ASSERT_TRUE(answer_file_dialog(open_dialog_title, windows_path(text_file)));
    const std::optional<WindowId> box = desktop().wait_for_window(load_failed_title, dialog_timeout);
    ASSERT_TRUE(box.has_value()) << "no message box after choosing a file that is not a picture";
    sleep_for(before_typing);
    focus(*box);
    desktop().key("Return");
    EXPECT_TRUE(desktop().wait_for_no_window(load_failed_title, dialog_timeout)) << "the box did not close on Return";
    EXPECT_TRUE(app->running()) << "the program ended after a failed load";

    press_in_program(*app, "Escape");
    const std::optional<int> code = app->wait_for_exit(exit_timeout);
    ASSERT_TRUE(code.has_value()) << "the program did not end after Escape";
    EXPECT_EQ(*code, 0);
}

// The picture comes in on the command line (wine hands it over as UTF-16, SDL
// gives it as UTF-8): xdotool's typing of characters outside the keyboard map
// into wine's dialogs drops some of them now and then.
TEST_F(WindowsProgram, PictureInAFolderWithNonAsciiNameLoadsAndSaves) {
    const std::string folder = temp().file(non_ascii_folder);
    fs::create_directories(fs::u8path(folder));
    const std::string photo =
        write_block_photo(std::string(non_ascii_folder) + "/photo.png", FIF_PNG, photo_width, photo_height);
    const std::string chosen = folder + "/sprite.png";

    TessoraApp& app = launch_program(program_dir(), {windows_path(photo)}, "");
    ASSERT_TRUE(app.wait_for_window(window_timeout)) << "no window";
    EXPECT_TRUE(shows_help_text(app.wait_for_screen(shows_help_text, dialog_timeout)))
        << "no editor view with the picture from the command line";
    // The save dialog opens in the picture's folder: with the bare name the
    // dialog itself hands back the folder's name.
    press_in_program(app, "s");
    ASSERT_TRUE(answer_file_dialog(save_dialog_title, "sprite.png"));
    EXPECT_TRUE(files_become(chosen, expected_files(photo, core::Pixelation::initial_target_size, "sprite.png")));
    press_in_program(app, "Escape");
    const std::optional<int> code = app.wait_for_exit(exit_timeout);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST_F(WindowsProgram, MissingLogoEndsWithExitCodeOne) {
    install_logo("");
    TessoraApp& app = launch_program();
    const std::optional<int> code = app.wait_for_exit(window_timeout);
    ASSERT_TRUE(code.has_value()) << "the program did not end without its logo";
    EXPECT_EQ(*code, 1);
}

}  // namespace
}  // namespace e2e
