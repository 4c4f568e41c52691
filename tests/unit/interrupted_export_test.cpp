// An export stopped by a signal: no temporary file left, only whole PNGs, the
// shell's exit code; and temporary files of killed processes are swept away.

#ifndef _WIN32

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "cli/run_command.h"
#include "command_test_support.h"
#include "core/files/write_png_file.h"
#include "core/free_image_bitmap.h"

namespace {

namespace fs = std::filesystem;
using command_test::ScratchFolder;

constexpr int picture_count = 40;
constexpr auto first_output_timeout = std::chrono::seconds(60);
constexpr auto exit_timeout = std::chrono::seconds(60);

bool is_ours_temporary(const fs::path& file) { return file.filename().string().rfind(".tessora-", 0) == 0; }

int count_pngs(const std::string& folder) {
    int pngs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) pngs += entry.path().extension() == ".png";
    return pngs;
}

// The exit status of `child`, or -1 when it did not end in time.
int wait_for(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + exit_timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

TEST(InterruptedExport, LeavesNoTemporaryFileAndOnlyWholePictures) {
    ScratchFolder folder;
    std::vector<std::string> args{"tessora", "export", "--jobs",   "2",
                                  "--size",  "64",     "--output", folder.file("out") + "/"};
    for (int i = 0; i < picture_count; ++i) {
        const std::string picture = folder.file("p" + std::to_string(i) + ".png");
        command_test::write_test_picture(picture, 900, 700);
        args.push_back(picture);
    }
    const std::string out = folder.file("out");
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        fs::remove_all(out);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::ostringstream ignored;
            ::_exit(cli::run_command(cli::parse_command_line(args, 2), ignored, ignored, false));
        }
        // Stop it once it has written a few pictures, in the middle of others.
        const auto deadline = std::chrono::steady_clock::now() + first_output_timeout;
        while (std::chrono::steady_clock::now() < deadline && (!fs::exists(out) || count_pngs(out) < 6)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(child, signal_number);
        EXPECT_EQ(wait_for(child), 128 + signal_number);

        int pngs = 0;
        for (const auto& entry : fs::directory_iterator(out)) {
            EXPECT_FALSE(is_ours_temporary(entry.path())) << entry.path() << " was left behind";
            if (entry.path().extension() != ".png") continue;
            ++pngs;
            const core::FreeImageBitmap bitmap(FreeImage_Load(FIF_PNG, entry.path().c_str(), 0));
            EXPECT_TRUE(bitmap) << entry.path() << " is not a whole PNG";
        }
        EXPECT_GT(pngs, 0);
        EXPECT_LT(pngs, picture_count * 5) << "the export was not stopped";
    }
}

TEST(InterruptedExport, TemporaryFilesOfGoneProcessesAreRemovedByTheNextWrite) {
    ScratchFolder folder;
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);

    const std::string stale = folder.file(".tessora-" + std::to_string(gone) + "-a1b2c3");
    const std::string running = folder.file(".tessora-" + std::to_string(::getppid()) + "-d4e5f6");
    const std::string not_ours = folder.file(".tessora-notes");
    for (const std::string& file : {stale, running, not_ours}) std::ofstream(file) << "half a picture";

    const core::FreeImageBitmap bitmap = command_test::make_test_bitmap(4, 4);
    ASSERT_TRUE(core::write_png_file(bitmap.get(), folder.file("x_1.png")));

    EXPECT_FALSE(fs::exists(stale)) << "the gone process's temporary file stayed";
    EXPECT_TRUE(fs::exists(running)) << "a running process's temporary file was removed";
    EXPECT_TRUE(fs::exists(not_ours));
}

}  // namespace

#endif  // _WIN32
