// S: the five PNG files, their names, and what happens when they cannot be written.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "base/paths.h"
#include "core/files/output_files.h"
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/save_with_dialog.h"
#include "command_test_support.h"
#include "editor/image_document.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;
namespace fs = std::filesystem;

// Saves a 200 by 150 test picture through app::save_with_dialog, or through
// core::PendingOutputFiles directly, and checks what is then on the disk. The fixture holds the
// document, a folder for its source, a folder for the outputs and the dialog that plays back
// queued answers. Answers have to be queued before the call that asks for them, while the dialog's
// log and errors pile up for the rest of the test. Tests that loop over rows or folders therefore
// use a new folder, or empty the old one, and clear the records they count.
const int factors[] = {1, 2, 4, 8, 16};

// The suffix is the factor and not the index: "art" gives art_1.png, art_2.png, art_4.png,
// art_8.png and art_16.png. The order is that of the outputs, so names[i] belongs to output(i).
std::vector<std::string> five_names(const std::string& base) {
    std::vector<std::string> names;
    for (int factor : factors) names.push_back(base + "_" + std::to_string(factor) + ".png");
    return names;
}

// A directory iterator promises no order, so the names are sorted as text: sprite_16.png comes
// before sprite_2.png. Folders are listed too, and a temporary file left behind would show up
// here.
std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened gives an empty string, so a missing file never equals non-empty
// expected bytes.
std::string contents_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// First differing pixel of two bitmaps of the same size and depth, or "".
std::string pixel_difference(FIBITMAP* expected, FIBITMAP* actual) {
    // Depth and size are settled first, because the loop reads the same rows and the same number
    // of bytes from both bitmaps.
    if (FreeImage_GetBPP(expected) != FreeImage_GetBPP(actual)) return "depths differ";
    const unsigned width = FreeImage_GetWidth(expected);
    const unsigned height = FreeImage_GetHeight(expected);
    if (width != FreeImage_GetWidth(actual) || height != FreeImage_GetHeight(actual)) return "sizes differ";
    // Counts pixel bytes only, leaving out the padding that FreeImage adds to fill a row up to
    // four bytes. A row of 32 pixels is 32 bytes at 8 bits and 96 at 24.
    const unsigned row_bytes = width * FreeImage_GetBPP(expected) / 8;
    for (unsigned y = 0; y < height; ++y) {
        if (std::memcmp(FreeImage_GetScanLine(expected, y), FreeImage_GetScanLine(actual, y), row_bytes) != 0) {
            return "stored row " + std::to_string(y) + " differs";
        }
    }
    return "";
}

// GoogleTest builds a new fixture for each test, so no files, answers or changes to the document
// carry over from one test to the next.
class SaveOutputs : public ::testing::Test {
protected:
    ScratchFolder pictures;  // where the source picture lives
    ScratchFolder folder;    // where the outputs go
    ScriptedDialogs dialog;
    // Has to stay below `pictures`: members are initialised in the order they are declared, and
    // this one uses that folder.
    std::unique_ptr<editor::ImageDocument> document = command_test::load_test_document(pictures, 200, 150);

    // The answer is queued first because the dialog takes it during the save. An empty path plays
    // Cancel. If outputs of that name exist, the caller must also have queued a yes or no.
    void save_as(const std::string& path) {
        dialog.save_answers.push_back(path);
        app::save_with_dialog(*document);
    }
};

// The chosen name loses its extension, and only from the file name itself.
TEST_F(SaveOutputs, FileNamesComeFromTheChosenNameWithoutItsExtension) {
    struct Row {
        const char* chosen;
        const char* base;
    };
    const Row rows[] = {
        {"art/sprite.png", "art/sprite"},           {"art/sprite", "art/sprite"},
        {"art/sprite.big.png", "art/sprite.big"},   {"art/sprite_1.png", "art/sprite_1"},
        {"art/my.art/sprite", "art/my.art/sprite"}, {"art/my.art/sprite.png", "art/my.art/sprite"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.chosen);
        // The function is checked alone first, with a slash in front to make the path absolute;
        // the save below then shows that the file names follow the same rule.
        EXPECT_EQ(base::without_extension(std::string("/") + row.chosen), std::string("/") + row.base);

        const fs::path chosen = folder.path() / row.chosen;
        // Rows share names: the first two both give art/sprite_1.png and the rest. Without a clean
        // folder the second save would ask about replacing files, and no answer is queued for
        // that.
        fs::remove_all(folder.path() / "art");
        fs::create_directories(chosen.parent_path());
        save_as(chosen.string());

        // files_in() gives bare names, so only the last part of the base is used. For
        // art/sprite_1.png that is "sprite_1", and the outputs run from sprite_1_1.png to
        // sprite_1_16.png: a number already in the name is kept.
        std::vector<std::string> expected = five_names(fs::path(row.base).filename().string());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files_in(chosen.parent_path()), expected);
    }
    EXPECT_TRUE(dialog.errors.empty());
    EXPECT_EQ(base::without_extension("sprite"), "sprite");
    EXPECT_EQ(base::without_extension("sprite.png"), "sprite");
    // The only dot belongs to the folder part. Cutting at the last dot of the whole path would
    // leave an empty name.
    EXPECT_EQ(base::without_extension("./sprite"), "./sprite");
}

TEST_F(SaveOutputs, WritesTheFiveOutputsUnchanged) {
    save_as(folder.file("sprite.png"));
    EXPECT_TRUE(dialog.errors.empty()) << "a successful save is silent";

    const auto names = five_names(folder.file("sprite"));
    for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
        SCOPED_TRACE(names[i]);
        core::FreeImageBitmap saved(FreeImage_Load(FIF_PNG, names[i].c_str(), 0));
        ASSERT_TRUE(saved);
        // The sides run 32, 64, 128, 256 and 512.
        EXPECT_EQ(FreeImage_GetWidth(saved.get()), 32u * factors[i]);
        EXPECT_EQ(FreeImage_GetHeight(saved.get()), 32u * factors[i]);
        EXPECT_EQ(pixel_difference(document->pixelation().output(i), saved.get()), "");

#ifndef _WIN32
        // Readable as any file the user creates, not only by its owner.
        struct stat status {};
        ASSERT_EQ(::stat(names[i].c_str(), &status), 0);
        // umask() can only be read by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the expected mode is 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
#endif
    }
    EXPECT_EQ(files_in(folder.path()).size(), 5u) << "no temporary file left behind";
}

// An export lets go of the picture while its files wait for the disk: until
// they are finished the old files stay as they were, and the picture is not
// needed for the rest.
TEST_F(SaveOutputs, PendingFilesReplaceNothingUntilFinishedAndNeedNoPicture) {
    const auto names = five_names(folder.file("sprite"));
    // Each old file holds its own name, so a swapped file would be noticed as well as a replaced
    // one.
    for (const std::string& name : names) std::ofstream(name, std::ios::binary) << "old " << name;
    std::vector<core::FreeImageBitmap> expected;
    for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
        // The outputs go away with the document, which is reset before the comparison, so copies
        // are kept.
        expected.emplace_back(FreeImage_Clone(document->pixelation().output(i)));
    }

    auto pending = std::make_unique<core::PendingOutputFiles>(document->pixelation(), folder.file("sprite.png"));
    // From here on the pending files have to manage without the pixelation they were made from.
    document.reset();
    for (const std::string& name : names) EXPECT_EQ(contents_of(name), "old " + name) << "replaced before finish()";
    EXPECT_EQ(files_in(folder.path()).size(), 10u) << "the five new files under temporary names";

    ASSERT_TRUE(pending->finish());
    for (int i = 0; i < editor::ImageDocument::output_count; ++i) {
        core::FreeImageBitmap saved(FreeImage_Load(FIF_PNG, names[i].c_str(), 0));
        ASSERT_TRUE(saved) << names[i];
        EXPECT_EQ(pixel_difference(expected[i].get(), saved.get()), "") << names[i];
    }
    // `pending` is still alive here, so it is finish() and not the destructor that must have
    // cleared the temporary names.
    EXPECT_EQ(files_in(folder.path()).size(), 5u) << "no temporary file left behind";
}

TEST_F(SaveOutputs, CancelledDialogWritesNothing) {
    save_as("");
    EXPECT_EQ(dialog.log, std::vector<std::string>{"save_file"});
    EXPECT_TRUE(files_in(folder.path()).empty());
}

TEST_F(SaveOutputs, UnwritableFolderReportsEveryFile) {
    std::ofstream(folder.file("plain-file")) << "x";
    // Three kinds of bad folder: one that is missing, one whose name is a plain file's, and on
    // Linux one in which the system lets nobody create files.
    const std::string bases[] = {
        folder.file("no-such-folder/sprite"),
        folder.file("plain-file/sprite"),
        "/proc/sprite",
    };
    for (const std::string& base : bases) {
        SCOPED_TRACE(base);
        dialog.errors.clear();
        save_as(base + ".png");
        // Five failed files make one message, which has to name each of them by its full path.
        ASSERT_EQ(dialog.errors.size(), 1u);
        for (const std::string& name : five_names(base)) {
            EXPECT_NE(dialog.errors[0].text.find(name), std::string::npos) << dialog.errors[0].text;
            EXPECT_FALSE(fs::exists(name));
        }
    }
}

// One name is taken by a folder: that file is reported, the others are written.
TEST_F(SaveOutputs, OneFailedFileDoesNotStopTheOthers) {
    fs::create_directory(folder.file("sprite_2.png"));
    // The folder counts as an existing output, so the program asks first. The Yes lets the save go
    // on to fail at that one name.
    dialog.yes_no_answers.push_back(true);  // replace the existing sprite_2.png
    save_as(folder.file("sprite.png"));

    ASSERT_EQ(dialog.errors.size(), 1u);
    const std::string& report = dialog.errors[0].text;
    EXPECT_NE(report.find(folder.file("sprite_2.png")), std::string::npos) << report;
    for (const char* written : {"sprite_1.png", "sprite_4.png", "sprite_8.png", "sprite_16.png"}) {
        EXPECT_EQ(report.find(folder.file(written)), std::string::npos) << report;
        EXPECT_TRUE(fs::is_regular_file(folder.file(written))) << written;
    }
    EXPECT_EQ(files_in(folder.path()), (std::vector<std::string>{"sprite_1.png", "sprite_16.png", "sprite_2.png",
                                                                 "sprite_4.png", "sprite_8.png"}))
        << "no temporary file left behind";
}

// The disk fills up in the middle of a file (a file-size limit stands in for
// it): the file of that name from an earlier save stays as it was.
TEST_F(SaveOutputs, AFileThatCannotBeCompletedLeavesTheOldOneIntact) {
    save_as(folder.file("sprite.png"));
    ASSERT_TRUE(dialog.errors.empty());
    const std::string old_name = folder.file("sprite_16.png");
    const std::string old_contents = contents_of(old_name);
    const std::size_t largest_of_the_others = fs::file_size(folder.file("sprite_8.png"));
    // The size limit below is derived from sprite_8.png, so the test only makes sense while
    // sprite_16.png is clearly the larger file.
    ASSERT_GT(old_contents.size(), largest_of_the_others + 1) << "test set-up: sprite_16.png must be the largest";

    document->grow_target();  // new outputs, so a new sprite_16.png would differ
#ifdef _WIN32
    GTEST_SKIP() << "the full disk is played by a file-size limit (setrlimit), which only POSIX systems have";
#else
    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write fails with an error instead, as it would on a full disk.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit;
    // Only the soft limit is lowered, as a process may raise that again up to the hard one. If
    // sprite_8.png had 10000 bytes, no file could grow past 20000.
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(folder.file("sprite_8.png")) * 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    dialog.yes_no_answers.push_back(true);  // replace the earlier save
    save_as(folder.file("sprite.png"));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    ::signal(SIGXFSZ, old_handler);
#endif

    ASSERT_EQ(dialog.errors.size(), 1u);
    EXPECT_NE(dialog.errors[0].text.find(old_name), std::string::npos) << dialog.errors[0].text;
    // Compared inside EXPECT_TRUE so that a failure does not print two whole PNG files.
    EXPECT_TRUE(contents_of(old_name) == old_contents) << "sprite_16.png was changed";
    EXPECT_EQ(files_in(folder.path()).size(), 5u) << "no temporary file left behind";
}

// Outputs that exist already: one question names them (all five as a range,
// fewer one by one); No writes nothing, Yes replaces them. The chosen name
// itself is never written, so it alone asks nothing.
TEST_F(SaveOutputs, AsksBeforeReplacingExistingOutputs) {
    struct Row {
        std::vector<std::string> existing;  // file names made before the save
        bool answer;
        const char* question;  // "" when none is asked
    };
    const Row rows[] = {
        {{}, true, ""},
        {{"art.png"}, true, ""},
        {five_names("art"), false, "Replace 5 existing files art_1.png ... art_16.png?"},
        {five_names("art"), true, "Replace 5 existing files art_1.png ... art_16.png?"},
        {{"art_1.png", "art_8.png"}, false, "Replace 2 existing files art_1.png, art_8.png?"},
        {{"art_16.png"}, true, "Replace the existing file art_16.png?"},
    };
    const std::string earlier = "earlier bytes";
    for (const Row& row : rows) {
        ScratchFolder out;
        SCOPED_TRACE(row.question);
        for (const std::string& name : row.existing) std::ofstream(out.file(name), std::ios::binary) << earlier;
        dialog.log.clear();
        // An answer is queued only for a row that expects a question; one left over would be taken
        // by a later row.
        if (*row.question != '\0') dialog.yes_no_answers.push_back(row.answer);
        dialog.save_answers.push_back(out.file("art.png"));
        const app::SaveResult saved = app::save_with_dialog(*document);

        const bool asked = *row.question != '\0';
        // The save dialog is the first log entry and the question, if there is one, the second.
        ASSERT_EQ(dialog.log.size(), asked ? 2u : 1u);
        if (asked) {
            EXPECT_EQ(dialog.log[1], std::string("ask_yes_no: ") + row.question + " | Files already exist");
        }
        const bool written = !asked || row.answer;
        EXPECT_EQ(saved.outcome, written ? app::SaveResult::Outcome::saved : app::SaveResult::Outcome::cancelled);
        for (const std::string& name : five_names("art")) {
            // After a No each name must be as it was: with art_1.png and art_8.png there before,
            // art_2.png must still be missing.
            const bool existed = std::find(row.existing.begin(), row.existing.end(), name) != row.existing.end();
            if (written) {
                EXPECT_NE(contents_of(out.file(name)), earlier) << name;
                // A missing file reads as "", which also differs from the earlier bytes, so its
                // presence is checked separately.
                EXPECT_TRUE(fs::is_regular_file(out.file(name))) << name;
            } else {
                EXPECT_EQ(fs::exists(out.file(name)), existed) << name;
                if (existed) {
                    EXPECT_EQ(contents_of(out.file(name)), earlier) << name;
                }
            }
        }
        if (std::find(row.existing.begin(), row.existing.end(), "art.png") != row.existing.end()) {
            EXPECT_EQ(contents_of(out.file("art.png")), earlier) << "the chosen name itself was written";
        }
    }
}

}  // namespace
