// The program started with a picture on its command line, and the installed
// program: its start screen finds the logo in the data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixture.h"

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Milliseconds install_timeout(120000);
constexpr int screen_tolerance = 2;

// The logo's box on the start screen (right and bottom exclusive).
constexpr int logo_left = 200;
constexpr int logo_top = 100;
constexpr int logo_size = 400;

class CommandLine : public TessoraTest {
protected:
    std::string elsewhere() {
        const std::string folder = temp().file("elsewhere");
        fs::create_directories(folder);
        return folder;
    }
};

// `tessora PICTURE` shows what L shows for the same picture.
TEST_F(CommandLine, OpensThePictureAsLDoes) {
    const std::string picture = write_block_photo("photo.png", FIF_PNG, 640, 480);

    TessoraApp* by_l = start_program(program_dir(), {}, elsewhere());
    ASSERT_NE(by_l, nullptr);
    ASSERT_TRUE(load_picture(*by_l, picture));
    const RgbImage loaded_by_l = by_l->settled_screenshot();
    ASSERT_TRUE(quit_with_escape(*by_l));

    TessoraApp* by_argument = start_program(program_dir(), {picture}, elsewhere());
    ASSERT_NE(by_argument, nullptr);
    const RgbImage shown = by_argument->wait_for_screen(shows_help_text, window_timeout);
    ASSERT_TRUE(shows_help_text(shown)) << "the editor view did not appear for " << picture;
    const RgbImage loaded_by_argument = by_argument->settled_screenshot();
    EXPECT_TRUE(region_matches(loaded_by_argument, 0, 0, loaded_by_l, screen_tolerance, "the editor after L"));
    EXPECT_TRUE(quit_with_escape(*by_argument));
}

// A picture that cannot be loaded: L's failure box, then the start screen.
TEST_F(CommandLine, AFailureShowsTheBoxThenTheStartScreen) {
    const std::string not_a_picture = temp().file("notes.png");
    std::ofstream(not_a_picture) << "not a picture";

    TessoraApp* app = start_program(program_dir(), {not_a_picture}, elsewhere());
    ASSERT_NE(app, nullptr);
    const std::optional<WindowId> message = desktop().wait_for_window(load_failed_title, dialog_timeout);
    ASSERT_TRUE(message.has_value()) << "no load-failure box for " << not_a_picture;
    sleep_for(Milliseconds(300));
    desktop().key("Return");
    ASSERT_TRUE(desktop().wait_for_no_window(load_failed_title, dialog_timeout)) << "the box did not close on Return";

    app->mouse_move(app->geometry().width - 20, app->geometry().height - 20);
    const RgbImage shot = app->settled_screenshot();
    EXPECT_FALSE(shows_help_text(shot)) << "the editor view shows after a failed load";
    EXPECT_TRUE(shows_start_screen_logo(shot)) << "no logo: the start screen does not show";
    EXPECT_TRUE(quit_with_escape(*app));
}

// Installed under a prefix, the program runs from any folder and its start
// screen shows the logo from <prefix>/share/tessora/, as the build tree's
// program shows the one beside it.
TEST_F(CommandLine, InstalledProgramShowsItsLogo) {
    const std::string stage = temp().file("stage");
    std::vector<std::string> environment(environ, environ + std::char_traits<char*>::length(environ));
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [](const std::string& entry) { return entry.rfind("DESTDIR=", 0) == 0; }),
                      environment.end());
    environment.push_back("DESTDIR=" + stage);
    const ToolResult installed =
        run_tool({"cmake", "--install", TESSORA_BUILD_DIR, "--prefix", "/usr"}, environment, install_timeout);
    ASSERT_EQ(installed.exit_code, 0) << installed.output;
    ASSERT_TRUE(fs::is_regular_file(stage + "/usr/share/tessora/logo.png"));
    ASSERT_FALSE(fs::exists(stage + "/usr/bin/logo.png"));

    TessoraApp* build_tree = start_program(program_dir(), {}, elsewhere());
    ASSERT_NE(build_tree, nullptr);
    const RgbImage expected = build_tree->settled_screenshot().crop(logo_left, logo_top, logo_size, logo_size);
    ASSERT_TRUE(quit_with_escape(*build_tree));

    TessoraApp* app = start_program(stage + "/usr/bin", {}, elsewhere());
    ASSERT_NE(app, nullptr) << "the installed program ended (it does without its logo)";
    const RgbImage shot = app->settled_screenshot();
    EXPECT_TRUE(region_matches(shot, logo_left, logo_top, expected, screen_tolerance, "the logo's box"));
    EXPECT_TRUE(quit_with_escape(*app));
}

}  // namespace
}  // namespace e2e
