// The picture named on the command line: Application::open_picture, which L
// uses too, and where the installed program finds its logo.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/application.h"
#include "core/files/executable_folder.h"
#include "command_test_support.h"
#include "messages/messages.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;
namespace fs = std::filesystem;

TEST(OpenPicture, LoadsOrShowsWhyAndKeepsTheLoadedPicture) {
    ScratchFolder folder;
    ScriptedDialogs dialog;
    app::Application app;
    const std::string good = folder.file("good.png");
    const std::string bad = folder.file("bad.png");
    command_test::write_test_picture(good, 60, 40);
    std::ofstream(bad) << "not a picture";

    app.open_picture(bad);
    EXPECT_EQ(app.document(), nullptr);
    ASSERT_EQ(dialog.errors.size(), 1u);
    EXPECT_EQ(dialog.errors[0].caption, messages::load_failed_caption);
    EXPECT_EQ(dialog.errors[0].text,
              messages::load_failure_text(bad, core::LoadFailure{core::LoadFailureKind::unsupported_format}));

    app.open_picture(good);
    ASSERT_NE(app.document(), nullptr);
    EXPECT_EQ(app.document()->pixelation().picture_width(), 60);
    const editor::ImageDocument* loaded = app.document();

    app.open_picture(folder.file("missing.png"));
    EXPECT_EQ(app.document(), loaded) << "a failed load replaced the loaded picture";
    ASSERT_EQ(dialog.errors.size(), 2u);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"show_error", "show_error"})) << "no question, no file dialog";
}

// Beside the executable wins (the build tree); otherwise ../share/tessora/.
TEST(FindDataFile, BesideTheExecutableThenTheInstalledDataFolder) {
    ScratchFolder folder;
    const std::string bin = folder.file("bin") + "/";
    const std::string installed = folder.file("share/tessora/logo.png");
    fs::create_directories(bin);

    EXPECT_EQ(core::find_data_file(bin, "logo.png"), bin + "logo.png") << "neither: the path beside";

    fs::create_directories(folder.file("share/tessora"));
    std::ofstream(installed) << "logo";
    EXPECT_EQ(fs::canonical(core::find_data_file(bin, "logo.png")), fs::canonical(installed));

    std::ofstream(bin + "logo.png") << "logo";
    EXPECT_EQ(core::find_data_file(bin, "logo.png"), bin + "logo.png");
}

}  // namespace
