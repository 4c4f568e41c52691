// `tessora export`: the same five files as the program's S, failures per
// picture, usage errors before any work, exit codes and progress.

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/save_with_dialog.h"
#include "cli/command_line.h"
#include "cli/run_command.h"
#include "command_test_support.h"
#include "core/files/output_files.h"
#include "core/palettes/builtin_palettes.h"
#include "core/palettes/palette_names.h"
#include "core/picture/load_picture.h"
#include "core/pixelation.h"
#include "editor/image_document.h"
#include "messages/messages.h"
#include "test_files.h"

namespace {

using command_test::ScratchFolder;
using command_test::ScriptedDialogs;
namespace fs = std::filesystem;

// Runs the export command inside the test process and checks its exit code, its messages and the
// files it leaves in scratch folders. The `run` helper passes arguments through the real parser
// and catches both output streams as text, so most tests are a table of arguments followed by
// checks. Two tests compare the files byte for byte with those written by another route, the
// editor's save and the core's. Exit code 0 means success, 1 that a picture failed, and 2 that the
// arguments were refused before any work. The factors listed here name the five files, and the
// helpers and tests walk this one list.
const int factors[] = {1, 2, 4, 8, 16};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so two missing files would compare equal; callers need another check that the files
// exist.
std::string contents_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The base keeps its dots: "one.pixel" with factor 4 becomes "one.pixel_4.png".
std::string file_name(const std::string& base, int factor) { return base + "_" + std::to_string(factor) + ".png"; }

bool has_five_files(const std::string& base) {
    for (int factor : factors) {
        if (!fs::is_regular_file(file_name(base, factor))) return false;
    }
    return true;
}

// Not the opposite of having five files: with one to four present, that check is false and this
// one true. Tests that demand no trace of an export have to use this one.
bool has_any_file(const std::string& base) {
    for (int factor : factors) {
        if (fs::exists(file_name(base, factor))) return true;
    }
    return false;
}

// The exit code starts at -1, a value no test expects, so a result that was never filled in cannot
// pass for a real one.
struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// The program name and the subcommand are put in front, so callers pass only what follows
// "export". The terminal flag stands in for a check of the real error stream and switches the
// progress display on, which is why tests of plain messages leave it false.
Outcome run(const std::vector<std::string>& args, bool terminal = false) {
    std::vector<std::string> line{"tessora", "export"};
    line.insert(line.end(), args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    Outcome result;
    result.exit_code = cli::run_command(cli::parse_command_line(line, 2), out, err, terminal);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// JPEG loses detail, but that does not disturb the comparisons: the editor and the command both
// read the one file written here. A failure is thrown, because an ASSERT would leave only this
// helper and the test would go on without its picture.
void write_jpeg_picture(const std::string& path, int width, int height) {
    const auto bitmap = command_test::make_test_bitmap(width, height);
    if (!FreeImage_Save(FIF_JPEG, bitmap.get(), path.c_str(), JPEG_QUALITYGOOD)) {
        throw std::runtime_error("could not write " + path);
    }
}

// Builds the form --select takes, left, top, right, bottom without spaces: "17,9,250,170".
std::string selection_argument(const base::Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct IdentityCase {
    const char* picture;  // its extension chooses the format
    int width;
    int height;
    std::optional<base::Rect> selection;  // none: the whole picture, as loaded
    int size;
    const char* base;             // the name chosen in the save dialog, without ".png"
    const char* palette = "off";  // chosen with P before the picture was loaded
    const char* dither = "none";
};

// The editor's S (palette and dithering as chosen, load, selection and size as
// the user set them, the save dialog's name) and the command on the same
// picture, selection, size, palette and dithering write the same five files,
// byte for byte.
TEST(ExportCommand, WritesWhatTheProgramsSaveWrites) {
    const IdentityCase cases[] = {
        {"whole.png", 120, 90, std::nullopt, 32, "whole"},
        {"photo.jpg", 300, 200, base::Rect{17, 9, 250, 170}, 16, "photo"},
        {"tall.png", 64, 201, base::Rect{0, 0, 64, 201}, 64, "tall.sprite.v2"},
        {"tiny.png", 97, 61, base::Rect{96, 60, 97, 61}, 1, "one.pixel"},
        {"edge.jpeg", 150, 150, base::Rect{1, 2, 150, 149}, 8, "edge"},
        {"scan.pcx", 81, 47, base::Rect{3, 5, 80, 40}, 4, "scan"},
        {"game.tga", 70, 90, std::nullopt, 2, "game"},
        {"sunset.jpg", 300, 200, base::Rect{17, 9, 250, 170}, 16, "sunset", "pico8", "floyd-steinberg"},
        {"field.png", 120, 90, std::nullopt, 32, "field", "adaptive16", "ordered4"},
        {"strip.png", 64, 201, base::Rect{3, 0, 64, 190}, 64, "strip", "gameboy", "atkinson"},
        {"dots.pcx", 81, 47, base::Rect{3, 5, 80, 40}, 8, "dots", "1bit", "ordered8"},
    };
    for (const IdentityCase& c : cases) {
        const std::string name = std::string(c.picture) + (c.selection ? " " + selection_argument(*c.selection) : "") +
                                 " size " + std::to_string(c.size) + " palette " + c.palette + " dither " + c.dither;
        // The editor and the command write under the same base name, so each needs a folder of its
        // own or the second would overwrite the first.
        ScratchFolder pictures;
        ScratchFolder editor_folder;
        ScratchFolder command_folder;
        const std::string picture = pictures.file(c.picture);
        const std::string extension = fs::path(picture).extension().string();
        const auto bitmap = command_test::make_test_bitmap(c.width, c.height);
        if (extension == ".png") {
            command_test::write_test_picture(picture, c.width, c.height);
        } else if (extension == ".pcx") {
            test_files::write_pcx(bitmap.get(), picture);
        } else if (extension == ".tga") {
            ASSERT_TRUE(FreeImage_Save(FIF_TARGA, bitmap.get(), picture.c_str(), TARGA_DEFAULT)) << name;
        } else {
            write_jpeg_picture(picture, c.width, c.height);
        }

        ScriptedDialogs dialog;
        editor::ImageDocument document;
        ASSERT_TRUE(document.load(picture)) << name;
        // As the program does for a palette chosen before the picture came:
        // set right after loading, before the selection changes.
        const auto palette = core::palette_by_name(c.palette, core::builtin_palettes());
        const auto dither = core::dither_by_name(c.dither);
        // Both lookups can come back empty for a misspelt name in the table, and the next line
        // dereferences them.
        ASSERT_TRUE(palette && dither) << name;
        document.set_palette(palette.value().choice, *dither);
        // With no selection in the row the editor is given the whole picture explicitly while the
        // command gets no --select, so these rows also check that the command's default is the
        // whole picture.
        const base::Rect selection = c.selection.value_or(base::Rect{0, 0, c.width, c.height});
        document.set_selection_and_size(
            base::RectF{static_cast<float>(selection.left), static_cast<float>(selection.top),
                        static_cast<float>(selection.right), static_cast<float>(selection.bottom)},
            c.size, c.size);
        // The dialog's answer ends in ".png" but --output gets the bare base. For "tall.sprite.v2"
        // both must arrive at "tall.sprite.v2_1.png", so the command may not take ".v2" for an
        // extension and drop it.
        dialog.save_answers.push_back(editor_folder.file(std::string(c.base) + ".png"));
        ASSERT_EQ(app::save_with_dialog(document).outcome, app::SaveResult::Outcome::saved) << name;

        std::vector<std::string> args{"--size", std::to_string(c.size), "--output", command_folder.file(c.base)};
        // Options at their default are left out instead of being passed as "off" or "none", so the
        // plain rows test what the command does without them.
        if (std::string(c.palette) != "off") args.insert(args.end(), {"--palette", c.palette});
        if (std::string(c.dither) != "none") args.insert(args.end(), {"--dither", c.dither});
        if (c.selection) args.insert(args.end(), {"--select", selection_argument(*c.selection)});
        args.push_back(picture);
        const Outcome command = run(args);
        ASSERT_EQ(command.exit_code, 0) << name << ": " << command.err;

        for (int factor : factors) {
            const std::string saved = file_name(editor_folder.file(c.base), factor);
            const std::string exported = file_name(command_folder.file(c.base), factor);
            ASSERT_TRUE(fs::is_regular_file(saved)) << name << ": " << saved;
            ASSERT_TRUE(fs::is_regular_file(exported)) << name << ": " << exported;
            // Compared inside EXPECT_TRUE so that a difference does not pour the bytes of two PNG
            // files into the test output.
            EXPECT_TRUE(contents_of(saved) == contents_of(exported)) << name << ": _" << factor << ".png differs";
        }
    }
}

// XDG_DATA_HOME pointed at a test's own folder while it lives.
class DataHome {
public:
    explicit DataHome(const std::string& folder) {
        const char* old = std::getenv(variable);
        // The value is copied at once, because the pointer getenv returns may no longer be valid
        // after the environment is changed on the next line.
        if (old != nullptr) old_ = old;
        test_files::set_environment(variable, folder.c_str());
    }
    // A copy would restore the variable a second time, possibly after another test had set it.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;
    // Runs on early returns from a failed ASSERT too, so later tests never inherit this folder. An
    // unset variable is kept apart from an empty one by passing null when there was no earlier
    // value.
    ~DataHome() { test_files::set_environment(variable, old_ ? old_->c_str() : nullptr); }

private:
    static constexpr const char* variable = "XDG_DATA_HOME";
    std::optional<std::string> old_;
};

// Makes the parent folders first, since opening a stream does not create them. The temporary
// stream is closed at the end of its statement, so the text is on disk when this returns.
void write_text(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// --palette takes a palette file by path or, without its extension, from the
// user's palette folder; a name nothing answers to, or a file that is no
// palette, stops the command before any picture is touched.
TEST(ExportCommand, PaletteFilesByPathAndByName) {
    ScratchFolder folder;
    // Declared after the folder so that it is destroyed first: the variable stops naming the
    // folder before the folder's own destructor runs.
    const DataHome data_home(folder.file("data"));
    const std::string palettes = folder.file("data/tessora/palettes/");
    write_text(palettes + "sunset.hex", "ff4000\n802060\n102040\nffe0a0\n");
    // The first line is a valid colour and the second is not, so the file looks like a palette at
    // the start and is refused only by reading on.
    write_text(palettes + "broken.hex", "ff4000\nnot a colour\n");
    const std::string picture = folder.file("picture.png");
    command_test::write_test_picture(picture, 90, 70);

    const Outcome by_name =
        run({"--palette", "sunset", "--dither", "atkinson", "--output", folder.file("name"), picture});
    ASSERT_EQ(by_name.exit_code, 0) << by_name.err;
    // Only the palette asked for is read: the broken file beside it is not.
    EXPECT_EQ(by_name.err.find("broken.hex"), std::string::npos) << by_name.err;
    const Outcome by_path =
        run({"--palette", palettes + "sunset.hex", "--dither", "atkinson", "--output", folder.file("path"), picture});
    ASSERT_EQ(by_path.exit_code, 0) << by_path.err;
    // An export without a palette, for contrast: if --palette were ignored, the files by name and
    // by path would still be equal, and only the difference from these shows that the colours were
    // used.
    const Outcome plain = run({"--output", folder.file("plain"), picture});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    for (int factor : factors) {
        EXPECT_TRUE(contents_of(file_name(folder.file("name"), factor)) ==
                    contents_of(file_name(folder.file("path"), factor)))
            << "_" << factor << ".png differs between the name and the path";
        EXPECT_FALSE(contents_of(file_name(folder.file("name"), factor)) ==
                     contents_of(file_name(folder.file("plain"), factor)))
            << "_" << factor << ".png is the same with the palette as without";
    }

    // Reading the broken file directly gives the error whose text the command should quote, so the
    // expected messages follow the reader instead of repeating its wording here.
    const core::ParseError broken_error = core::read_palette_file(palettes + "broken.hex").error();
    // The text is looked for inside the error output, not compared with the whole. The "sunrise"
    // row holds the complete list of choices, in which the user's own files, broken and sunset,
    // follow the built-in names. The "PICO8" row shows that names are matched with their case, as
    // pico8 is accepted elsewhere.
    const struct {
        std::string palette;
        std::string mentions;
    } refused[] = {
        {"sunrise",
         "--palette takes off, 1bit, grey4, grey16, gameboy, pico8, cga, adaptive4, adaptive8, "
         "adaptive16, adaptive32, adaptive64, broken, sunset, adaptiveN for N from 2 to 256 or a palette "
         "file's path, not \"sunrise\""},
        // Listed by its name, read when asked for. (The folder part is written
        // with the system's separator.)
        {"broken", "broken.hex\" is not a palette file (" + messages::palette_file_error_text(broken_error) + ")"},
        {"PICO8", "not \"PICO8\""},
        {palettes + "broken.hex", "\"" + palettes + "broken.hex\" is not a palette file (" +
                                      messages::palette_file_error_text(broken_error) + ")"},
        {folder.file("missing.gpl"), "not \"" + folder.file("missing.gpl") + "\""},
    };
    for (const auto& c : refused) {
        const Outcome result = run({"--palette", c.palette, "--output", folder.file("refused"), picture});
        // An unusable palette counts as a usage error, hence 2 and not the 1 of a picture that
        // failed.
        EXPECT_EQ(result.exit_code, 2) << c.palette;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << c.palette << ": " << result.err;
        EXPECT_FALSE(has_any_file(folder.file("refused"))) << c.palette;
    }
}

// A selection that does not fit is that picture's failure, never clamped:
// nothing is written, and the message gives the picture and what is wrong:
// the picture's size, or the four numbers' own fault.
TEST(ExportCommand, SelectionOutsideThePictureFailsThatPicture) {
    // Right and bottom are exclusive, so 100 and 80 are the largest values that fit this picture,
    // and 101 or 81 is already one pixel outside.
    const char* const outside = "does not fit inside the picture (100 x 80 pixels)";
    const struct {
        const char* selection;
        const char* mentions;
    } cases[] = {
        {"0,0,101,80", outside},
        {"0,0,100,81", outside},
        {"-1,0,50,50", outside},
        {"0,-1,50,50", outside},
        {"200,200,300,300", outside},
        {"10,10,10,20", "selects nothing: right equals left"},
        {"10,10,10,10", "selects nothing: right equals left"},
        {"10,10,20,10", "selects nothing: bottom equals top"},
        {"30,10,20,20", "is turned round: right (20) is left of left (30)"},
        {"100,100,50,50", "is turned round: right (50) is left of left (100) and bottom (50) is above top (100)"},
    };
    ScratchFolder folder;
    const std::string picture = folder.file("p.png");
    command_test::write_test_picture(picture, 100, 80);
    // The rows share one output name, which works because none of them may write anything. The
    // export that succeeds comes after the loop for that reason: its files would make the check
    // for leftovers fail.
    for (const auto& c : cases) {
        const Outcome result = run({"--select", c.selection, "--output", folder.file("out"), picture});
        // A selection at fault gives 1 even when the four numbers are wrong by themselves, as with
        // right left of left, because it is reported under the picture's name and not as a usage
        // error.
        EXPECT_EQ(result.exit_code, 1) << c.selection;
        EXPECT_NE(result.err.find(picture + ": "), std::string::npos) << c.selection << ": " << result.err;
        EXPECT_NE(result.err.find(c.mentions), std::string::npos) << c.selection << ": " << result.err;
        EXPECT_FALSE(has_any_file(folder.file("out"))) << c.selection;
    }
    // The whole picture, touching every edge, fits.
    EXPECT_EQ(run({"--select", "0,0,100,80", "--output", folder.file("out"), picture}).exit_code, 0);
    EXPECT_TRUE(has_five_files(folder.file("out")));
}

// Each failure names its picture and why; the others are still exported.
TEST(ExportCommand, FailuresAreReportedAndTheRunGoesOn) {
    ScratchFolder folder;
    const std::string first = folder.file("first.png");
    const std::string missing = folder.file("missing.png");
    const std::string text = folder.file("notes.jpg");
    const std::string unknown = folder.file("picture.bmp");
    // Given last on the command line, behind the three that fail, so its files show that the run
    // did not stop at a failure.
    const std::string last = folder.file("last.png");
    command_test::write_test_picture(first, 40, 30);
    std::ofstream(text) << "not a picture";
    command_test::write_test_picture(unknown, 40, 30);
    command_test::write_test_picture(last, 50, 20);

    // With two jobs the pictures may finish in a different order, so the checks look for each
    // message anywhere in the output and count the lines, instead of comparing the text as a
    // whole.
    for (const char* jobs : {"1", "2"}) {
        // Each round gets its own output folder; otherwise the second would find the first one's
        // files there, pass without writing them, and print a further line about replacing them.
        const std::string out = folder.file(std::string("out") + jobs);
        const Outcome result = run({"--jobs", jobs, "--output", out, first, missing, text, unknown, last});
        EXPECT_EQ(result.exit_code, 1) << "jobs " << jobs;
        EXPECT_TRUE(has_five_files(out + "/first")) << "jobs " << jobs;
        EXPECT_TRUE(has_five_files(out + "/last")) << "jobs " << jobs;
        EXPECT_FALSE(has_any_file(out + "/missing") || has_any_file(out + "/notes") || has_any_file(out + "/picture"));
        EXPECT_NE(result.err.find("tessora: " + missing + ": The file cannot be read"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("tessora: " + text + ": It is not a picture format"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("tessora: " + unknown + ": It is not a picture format"), std::string::npos)
            << result.err;
        // Not a terminal: nothing but the three failures.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 3) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST(ExportCommand, FilesThatCannotBeWrittenFailWithTheReason) {
    ScratchFolder folder;
    const std::string picture = folder.file("p.png");
    command_test::write_test_picture(picture, 40, 30);
    // With a single picture --output is a base name, and its parent folder is not made. This
    // differs from several pictures, where --output is itself the folder and is created.
    const std::string base = folder.file("no such folder/p");
    const Outcome result = run({"--output", base, picture});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(picture + ": Not written: " + base + "_1.png (No such file or directory)"),
              std::string::npos)
        << result.err;
    // The _16 file is the last of the five, so finding it beside the _1 file shows that the
    // message does not stop at the first file that failed.
    EXPECT_NE(result.err.find(base + "_16.png (No such file or directory)."), std::string::npos) << result.err;
}

// Pictures whose files would get the same names stop the run before any
// picture is read or any folder made.
TEST(ExportCommand, SameBaseNameTwiceIsAUsageError) {
    ScratchFolder folder;
    fs::create_directories(folder.file("a"));
    fs::create_directories(folder.file("b"));
    for (const char* name : {"a/x.png", "b/x.png", "a/x.jpg", "a/y.png", "b/z.png"}) {
        command_test::write_test_picture(folder.file(name), 20, 20);
    }
    // A linked folder, and an earlier output file with a second name in another folder
    // (links as POSIX systems make them; Windows needs rights for them).
    command_test::write_test_picture(folder.file("b/z_1.png"), 1, 1);
#ifndef _WIN32
    fs::create_directory_symlink(folder.file("a"), folder.file("alias"));
    // Makes a/y_1.png and b/z_1.png one file under two names. The pictures a/y.png and b/z.png
    // share neither folder nor name, yet exporting both would write that file twice.
    fs::create_hard_link(folder.file("b/z_1.png"), folder.file("a/y_1.png"));
#endif
    const std::string out = folder.file("out");
    // The two names are the clashing pair as typed, in the order of the arguments; the first row
    // puts an unrelated picture in front to show that it is not named. The other rows reach one
    // output by different spellings: another extension, dot segments, a linked folder or a hard
    // link.
    const struct {
        std::vector<std::string> args;
        const char* first;
        const char* second;
    } cases[] = {
        {{"--output", out, folder.file("a/y.png"), folder.file("a/x.png"), folder.file("b/x.png")},
         "a/x.png",
         "b/x.png"},
        {{folder.file("a/x.png"), folder.file("a/y.png"), folder.file("a/x.jpg")}, "a/x.png", "a/x.jpg"},
        {{folder.file("a/x.png"), folder.file("a/../a/x.png")}, "a/x.png", "a/../a/x.png"},
        {{folder.file("a/x.png"), folder.file("./a/x.jpg")}, "a/x.png", "./a/x.jpg"},
#ifndef _WIN32
        {{"--jobs", "2", folder.file("a/x.png"), folder.file("alias/x.jpg")}, "a/x.png", "alias/x.jpg"},
        {{folder.file("alias/../a/x.png"), folder.file("a/x.jpg")}, "alias/../a/x.png", "a/x.jpg"},
        {{folder.file("a/y.png"), folder.file("b/z.png")}, "a/y.png", "b/z.png"},
#endif
    };
    for (const auto& c : cases) {
        const Outcome result = run(c.args);
        EXPECT_EQ(result.exit_code, 2) << c.first << " / " << c.second;
        EXPECT_NE(result.err.find(folder.file(c.first) + "\" and \"" + folder.file(c.second)), std::string::npos)
            << result.err;
        // The output folder would have been made for several pictures, so its absence shows that
        // the clash was found first. Rows without --output would write beside the pictures
        // instead, which the next check covers.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(has_any_file(folder.file("a/x")));
    }
}

// Without --output each picture's files go beside it; with several pictures
// --output is a folder, made when missing; with one it is the base name
// unless it ends in '/' or is a folder already.
TEST(ExportCommand, WhereTheFilesGo) {
    ScratchFolder folder;
    command_test::write_test_picture(folder.file("one.png"), 30, 30);
    // Only the last extension is taken off, so the files must be named after "two.v1" and not
    // "two".
    command_test::write_test_picture(folder.file("two.v1.png"), 30, 30);

    EXPECT_EQ(run({folder.file("one.png"), folder.file("two.v1.png")}).exit_code, 0);
    EXPECT_TRUE(has_five_files(folder.file("one")));
    EXPECT_TRUE(has_five_files(folder.file("two.v1")));

    // Neither "made" nor "deeper" exists yet, so the whole chain of folders has to be created.
    EXPECT_EQ(
        run({"--output", folder.file("made/deeper"), folder.file("one.png"), folder.file("two.v1.png")}).exit_code, 0);
    EXPECT_TRUE(has_five_files(folder.file("made/deeper/one")));
    EXPECT_TRUE(has_five_files(folder.file("made/deeper/two.v1")));

    // The trailing slash alone makes this a folder, though there is one picture and the folder is
    // still missing.
    EXPECT_EQ(run({"--output", folder.file("slash/"), folder.file("one.png")}).exit_code, 0);
    EXPECT_TRUE(has_five_files(folder.file("slash/one")));
    // Depends on the export two steps earlier having created "made": because it is a folder now, a
    // single picture goes inside it. Run before that step, the same arguments would produce
    // made_1.png and its siblings.
    EXPECT_EQ(run({"--output", folder.file("made"), folder.file("two.v1.png")}).exit_code, 0);
    EXPECT_TRUE(has_five_files(folder.file("made/two.v1")));
}

TEST(ExportCommand, ProgressOnATerminal) {
    ScratchFolder folder;
    command_test::write_test_picture(folder.file("a.png"), 30, 30);
    command_test::write_test_picture(folder.file("b.png"), 30, 30);
    // One job fixes the order in which the pictures are reported, which the exact comparison of
    // the output needs.
    const Outcome good = run({"--jobs", "1", folder.file("a.png"), folder.file("b.png")}, true);
    EXPECT_EQ(good.exit_code, 0);
    // The sequence "\r\x1b[K" returns to the start of the line and clears it, so each progress
    // text replaces the one before, and the summary replaces the last.
    EXPECT_EQ(good.err, "\r\x1b[K[1/2] a.png\r\x1b[K[2/2] b.png\r\x1b[KExported 2 pictures.\n");

    const Outcome failed = run({"--jobs", "1", folder.file("a.png"), folder.file("gone.png")}, true);
    EXPECT_EQ(failed.exit_code, 1);
    // A failure message must not be glued to the progress text: the line is cleared, the message
    // is printed with its own line end, and "[2/2] gone.png" is drawn again below it. The five
    // replaced files are those a.png got from the first run, so the two runs cannot be swapped.
    EXPECT_EQ(failed.err, "\r\x1b[K[1/2] a.png\r\x1b[K[2/2] gone.png\r\x1b[Ktessora: " + folder.file("gone.png") +
                              ": The file cannot be read: it does not exist, is a folder or may not be opened.\n"
                              "[2/2] gone.png\r\x1b[KExported 1 picture; 1 picture failed; "
                              "replaced 5 existing files.\n");
}

// An export replaces earlier files of the same names, and says so: in the
// summary on a terminal, in a line of its own otherwise.
TEST(ExportCommand, SaysHowManyExistingFilesItReplaced) {
    struct Row {
        std::vector<std::string> existing;  // names made before the export
        bool terminal;
        const char* said;  // the end of the error output
    };
    const Row rows[] = {
        {{}, false, ""},
        {{}, true, "\r\x1b[KExported 1 picture.\n"},
        {{"a_1.png", "a_2.png", "a_4.png", "a_8.png", "a_16.png"}, false, "Replaced 5 existing files.\n"},
        {{"a_1.png", "a_2.png", "a_4.png", "a_8.png", "a_16.png"},
         true,
         "\r\x1b[KExported 1 picture; replaced 5 existing files.\n"},
        {{"a_4.png"}, true, "\r\x1b[KExported 1 picture; replaced 1 existing file.\n"},
    };
    for (const Row& row : rows) {
        // A new folder for each row, since files exported by an earlier row would be counted as
        // replaced in the next.
        ScratchFolder folder;
        command_test::write_test_picture(folder.file("a.png"), 30, 30);
        for (const std::string& name : row.existing) std::ofstream(folder.file(name)) << "earlier";
        const Outcome outcome = run({folder.file("a.png")}, row.terminal);
        SCOPED_TRACE(row.said);
        EXPECT_EQ(outcome.exit_code, 0);
        const std::string said = row.said;
        // Each string ends with the empty string, so comparing endings would accept whatever was
        // printed; silence needs a check of its own.
        if (said.empty()) {
            EXPECT_EQ(outcome.err, "");
        } else {
            // Without this the subtraction below would wrap round for a shorter output, and substr
            // would throw instead of reporting what was printed.
            ASSERT_GE(outcome.err.size(), said.size()) << outcome.err;
            EXPECT_EQ(outcome.err.substr(outcome.err.size() - said.size()), said);
        }
        // The count in the message is not proof enough; the old content must really be gone.
        for (const std::string& name : row.existing) EXPECT_NE(contents_of(folder.file(name)), "earlier") << name;
    }
}

}  // namespace

namespace {

// The shape, method and colour options reach the result: the files are those
// the core saves for the same settings, sized by the shape, and they differ
// from the plain box filter's.
TEST(ExportCommand, ShapeMethodAndColoursReachTheFiles) {
    ScratchFolder folder;
    const std::string picture = folder.file("wide.png");
    command_test::write_test_picture(picture, 120, 80);
    // The colour values stand in the order brightness, contrast, saturation, whatever the order of
    // the options: "--saturation -100 --contrast 20" becomes {0, 20, -100}. Keeping the shape of
    // 120 x 80 at size 16 gives a height of 16 * 80 / 120 = 10.67, rounded to 11.
    const struct {
        std::vector<std::string> options;
        core::Shape shape;
        core::Method method;
        core::ColourAdjustments colours;
        int width, height;
    } cases[] = {
        {{"--shape", "keep", "--method", "dominant"}, core::Shape::keep, core::Method::dominant, {}, 16, 11},
        {{"--method", "detail", "--brightness", "10"}, core::Shape::square, core::Method::detail, {10, 0, 0}, 16, 16},
        {{"--method", "perceptual", "--shape", "keep", "--saturation", "-100", "--contrast", "20"},
         core::Shape::keep,
         core::Method::perceptual,
         {0, 20, -100},
         16,
         11},
    };
    // The same picture and size without the other options. Each row's files must differ from
    // these, or an option that was parsed and then ignored could go unnoticed.
    const Outcome plain = run({"--size", "16", "--output", folder.file("plain"), picture});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    for (const auto& c : cases) {
        std::vector<std::string> args = c.options;
        for (const char* arg : {"--size", "16", "--output"}) args.push_back(arg);
        // Each row writes over the files of the row before, under both names, so they have to be
        // compared within the same pass of the loop.
        args.push_back(folder.file("cli"));
        args.push_back(picture);
        const Outcome result = run(args);
        ASSERT_EQ(result.exit_code, 0) << result.err;

        // Loaded afresh for each row, because the bitmap is moved into the pixelation and cannot
        // be used again.
        auto loaded = core::load_picture(picture, nullptr);
        ASSERT_TRUE(loaded);
        core::Pixelation pixelation(std::move(loaded.value().bitmap));
        pixelation.set_target_size(16);
        pixelation.set_shape(c.shape);
        pixelation.set_method(c.method);
        pixelation.set_colour_adjustments(c.colours);
        // The name is passed with ".png", as a save dialog gives it, and the factor goes before
        // the extension: core_1.png to core_16.png.
        ASSERT_TRUE(core::save_outputs(pixelation, folder.file("core") + ".png"));
        for (int factor : factors) {
            const std::string written = file_name(folder.file("cli"), factor);
            EXPECT_TRUE(contents_of(written) == contents_of(file_name(folder.file("core"), factor)))
                << c.options[1] << ": _" << factor << ".png";
            EXPECT_FALSE(contents_of(written) == contents_of(file_name(folder.file("plain"), factor)))
                << c.options[1] << ": _" << factor << ".png";
            // Reads the size from the written file instead of relying on the comparison, which
            // would also pass if both routes ignored the shape. At factor 4 a kept shape must give
            // 64 x 44 pixels.
            const core::FreeImageBitmap file(FreeImage_Load(FIF_PNG, written.c_str(), 0));
            ASSERT_TRUE(file) << written;
            EXPECT_EQ(FreeImage_GetWidth(file.get()), static_cast<unsigned>(c.width * factor)) << written;
            EXPECT_EQ(FreeImage_GetHeight(file.get()), static_cast<unsigned>(c.height * factor)) << written;
        }
    }
}

}  // namespace
