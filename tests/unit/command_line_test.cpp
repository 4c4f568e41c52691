// Reading the command line: each good line and what it asks for, each bad one
// a usage error (exit code 2, nothing opened).

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/run_command.h"
#include "core/colour/dither.h"
#include "core/palettes/palette_names.h"

namespace {

constexpr int cores = 3;

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

cli::Command parse(const std::vector<std::string>& args) {
    std::vector<std::string> line{"tessora"};
    line.insert(line.end(), args.begin(), args.end());
    return cli::parse_command_line(line, cores);
}

struct OpenCase {
    std::vector<std::string> args;
    const char* picture;
};

TEST(CommandLine, PlainFormOpensTheProgram) {
    const OpenCase cases[] = {
        {{}, ""},
        {{"photo.jpg"}, "photo.jpg"},
        {{"my photos/a b.PNG"}, "my photos/a b.PNG"},
        // A picture named like an option, after "--".
        {{"--", "--size.png"}, "--size.png"},
        {{"./export"}, "./export"},
    };
    for (const OpenCase& c : cases) {
        const cli::Command command = parse(c.args);
        const auto* open = std::get_if<cli::OpenProgram>(&command);
        ASSERT_NE(open, nullptr) << "tessora " << joined(c.args);
        EXPECT_EQ(open->picture, c.picture) << "tessora " << joined(c.args);
    }
}

struct ExportCase {
    std::vector<std::string> args;
    std::vector<std::string> pictures;
    std::optional<base::Rect> selection;
    int size;
    std::optional<std::string> output;
    int jobs;
};

TEST(CommandLine, ExportOptions) {
    const ExportCase cases[] = {
        {{"export", "a.jpg"}, {"a.jpg"}, std::nullopt, 32, std::nullopt, cores},
        {{"export", "a.jpg", "b.png", "c.tga"}, {"a.jpg", "b.png", "c.tga"}, std::nullopt, 32, std::nullopt, cores},
        {{"export", "--select", "10,20,110,220", "a.jpg"},
         {"a.jpg"},
         base::Rect{10, 20, 110, 220},
         32,
         std::nullopt,
         cores},
        {{"export", "--select=0,0,1,1", "a.jpg"}, {"a.jpg"}, base::Rect{0, 0, 1, 1}, 32, std::nullopt, cores},
        {{"export", "--select", " 1, 2 ,3,4 ", "a.jpg"}, {"a.jpg"}, base::Rect{1, 2, 3, 4}, 32, std::nullopt, cores},
        {{"export", "--select", "\t-1,\r\n2,3,999999999", "a.jpg"},
         {"a.jpg"},
         base::Rect{-1, 2, 3, 999999999},
         32,
         std::nullopt,
         cores},
        // Well formed but outside any picture: each picture refuses it.
        {{"export", "--select=-5,0,10,10", "a.jpg"}, {"a.jpg"}, base::Rect{-5, 0, 10, 10}, 32, std::nullopt, cores},
        {{"export", "--select", "50,50,10,10", "a.jpg"},
         {"a.jpg"},
         base::Rect{50, 50, 10, 10},
         32,
         std::nullopt,
         cores},
        {{"export", "--size", "1", "a.jpg"}, {"a.jpg"}, std::nullopt, 1, std::nullopt, cores},
        {{"export", "--size", "64", "a.jpg"}, {"a.jpg"}, std::nullopt, 64, std::nullopt, cores},
        {{"export", "--size=8", "a.jpg"}, {"a.jpg"}, std::nullopt, 8, std::nullopt, cores},
        {{"export", "a.jpg", "--output", "out/sprite.v2"}, {"a.jpg"}, std::nullopt, 32, "out/sprite.v2", cores},
        {{"export", "--jobs", "1", "a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, std::nullopt, 32, std::nullopt, 1},
        {{"export", "--jobs", "16", "--size", "4", "--select", "0,0,8,8", "--output", "o", "a.jpg"},
         {"a.jpg"},
         base::Rect{0, 0, 8, 8},
         4,
         "o",
         16},
        {{"export", "--", "--odd.png"}, {"--odd.png"}, std::nullopt, 32, std::nullopt, cores},
    };
    for (const ExportCase& c : cases) {
        const std::string line = "tessora " + joined(c.args);
        const cli::Command command = parse(c.args);
        const auto* options = std::get_if<cli::ExportOptions>(&command);
        if (const auto* usage = std::get_if<cli::UsageError>(&command)) ADD_FAILURE() << line << ": " << usage->text;
        ASSERT_NE(options, nullptr) << line;
        EXPECT_EQ(options->pictures, c.pictures) << line;
        ASSERT_EQ(options->selection.has_value(), c.selection.has_value()) << line;
        if (c.selection) {
            EXPECT_EQ(options->selection->left, c.selection->left) << line;
            EXPECT_EQ(options->selection->top, c.selection->top) << line;
            EXPECT_EQ(options->selection->right, c.selection->right) << line;
            EXPECT_EQ(options->selection->bottom, c.selection->bottom) << line;
        }
        EXPECT_EQ(options->size, c.size) << line;
        EXPECT_EQ(options->output, c.output) << line;
        EXPECT_EQ(options->jobs, c.jobs) << line;
    }
}

struct PaletteCase {
    std::vector<std::string> args;
    const char* palette;  // the name as given: it is looked up when the command runs
    core::Dither dither;
    int strength = core::max_dither_strength;
};

TEST(CommandLine, PaletteAndDitherOptions) {
    const PaletteCase cases[] = {
        {{"export", "a.jpg"}, "off", core::Dither::none},
        {{"export", "--palette", "pico8", "a.jpg"}, "pico8", core::Dither::none},
        {{"export", "--palette=adaptive32", "--dither=atkinson", "a.jpg"}, "adaptive32", core::Dither::atkinson},
        {{"export", "--palette", "my palettes/sunset.gpl", "a.jpg"}, "my palettes/sunset.gpl", core::Dither::none},
        {{"export", "--palette", "not-known-yet", "a.jpg"}, "not-known-yet", core::Dither::none},
        {{"export", "--dither", "none", "a.jpg"}, "off", core::Dither::none},
        {{"export", "--dither", "ordered4", "a.jpg"}, "off", core::Dither::ordered4},
        {{"export", "a.jpg", "--dither", "ordered8"}, "off", core::Dither::ordered8},
        {{"export", "--dither", "floyd-steinberg", "--palette", "1bit", "a.jpg"},
         "1bit",
         core::Dither::floyd_steinberg},
        {{"export", "--dither", "sierra-lite", "--palette", "adaptive200", "a.jpg"},
         "adaptive200",
         core::Dither::sierra_lite},
        {{"export", "--dither=ordered2", "--dither-strength", "0", "a.jpg"}, "off", core::Dither::ordered2, 0},
        {{"export", "--dither-strength=55", "--dither", "jarvis-judice-ninke", "a.jpg"},
         "off",
         core::Dither::jarvis_judice_ninke,
         55},
        {{"export", "--dither-strength", "100", "a.jpg"}, "off", core::Dither::none, 100},
    };
    for (const PaletteCase& c : cases) {
        const std::string line = "tessora " + joined(c.args);
        const cli::Command command = parse(c.args);
        const auto* options = std::get_if<cli::ExportOptions>(&command);
        if (const auto* usage = std::get_if<cli::UsageError>(&command)) ADD_FAILURE() << line << ": " << usage->text;
        ASSERT_NE(options, nullptr) << line;
        EXPECT_EQ(options->palette, c.palette) << line;
        EXPECT_EQ(options->dither, c.dither) << line;
        EXPECT_EQ(options->style.dither_strength, c.strength) << line;
        EXPECT_EQ(options->pictures, std::vector<std::string>{"a.jpg"}) << line;
    }
}

struct UsageCase {
    std::vector<std::string> args;
    const char* mentions;  // a piece of the message that names the problem
};

// Each case is refused with a message that names its problem, and running it
// prints that message alone on stderr and exits with 2.
template <std::size_t count>
void expect_usage_errors(const UsageCase (&cases)[count]) {
    for (const UsageCase& c : cases) {
        const std::string line = "tessora " + joined(c.args);
        const cli::Command command = parse(c.args);
        const auto* usage = std::get_if<cli::UsageError>(&command);
        ASSERT_NE(usage, nullptr) << line << " was taken";
        EXPECT_NE(usage->text.find(c.mentions), std::string::npos) << line << ": " << usage->text;

        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(cli::run_command(command, out, err, false), 2) << line;
        EXPECT_EQ(out.str(), "") << line;
        EXPECT_EQ(err.str(), usage->text) << line;
    }
}

TEST(CommandLine, UsageErrors) {
    const UsageCase cases[] = {
        {{"a.png", "b.png"}, "b.png"},
        {{"--size", "8", "a.png"}, "\"--size\" is not an option of the program"},
        {{"--bogus"}, "\"--bogus\" is not an option of the program"},
        {{"export"}, "needs at least one PICTURE"},
        {{"export", "--size", "8"}, "needs at least one PICTURE"},
        {{"export", "--bogus", "a.jpg"}, "\"--bogus\" is not an option of \"tessora export\""},
        {{"export", "a.jpg", "--wat"}, "\"--wat\" is not an option of \"tessora export\""},
        {{"--", "a.png", "b.png"}, "\"b.png\" is a second one"},
        {{"export", "--size", "3", "a.jpg"}, "--size must be 1, 2, 4, 8, 16, 32 or 64, not 3"},
        {{"export", "--size", "0", "a.jpg"}, "not 0"},
        {{"export", "--size", "128", "a.jpg"}, "not 128"},
        {{"export", "--size", "-4", "a.jpg"}, "--size"},
        {{"export", "--size", "eight", "a.jpg"}, "eight"},
        {{"export", "--size", "a.jpg"}, "a.jpg"},
        {{"export", "--select", "1,2,3", "a.jpg"}, "\"1,2,3\""},
        {{"export", "--select", "1,2,3,4,5", "a.jpg"}, "\"1,2,3,4,5\""},
        {{"export", "--select", "1.5,2,3,4", "a.jpg"}, "\"1.5,2,3,4\""},
        {{"export", "--select", "a,b,c,d", "a.jpg"}, "\"a,b,c,d\""},
        {{"export", "--select", "1,2,3,99999999999", "a.jpg"}, "99999999999 is larger than any picture"},
        {{"export", "--select", "0,0,2147483647,2147483647", "a.jpg"}, "2147483647 is larger than any picture"},
        {{"export", "-x.png"}, "\"-x.png\" is not an option of \"tessora export\" (a picture whose name starts with"},
        {{"export", "-x.png"}, "tessora export -- -x.png"},
        {{"export", "--size", "99999999999", "a.jpg"}, "--size must be 1, 2, 4, 8, 16, 32 or 64, not 99999999999"},
        {{"export", "--select", "1 2,3,4,5", "a.jpg"}, "\"1 2,3,4,5\""},
        {{"export", "--select", "- 1,2,3,4", "a.jpg"}, "\"- 1,2,3,4\""},
        {{"export", "--select", "1,,3,4", "a.jpg"}, "\"1,,3,4\""},
        {{"export", "--select", "", "a.jpg"}, "--select"},
        {{"export", "--output", "", "a.jpg"}, "--output needs a name or a folder"},
        {{"export", "--jobs", "0", "a.jpg"}, "--jobs must be 1 or more, not 0"},
        {{"export", "--jobs", "many", "a.jpg"}, "many"},
        {{"export", "--memory", "lots", "a.jpg"}, "--memory takes a size"},
        {{"export", "--memory", "12", "a.jpg"}, "not \"12\""},
        {{"export", "--memory", "2X", "a.jpg"}, "not \"2X\""},
        {{"export", "--dither", "fancy", "a.jpg"},
         "--dither takes none, ordered4, ordered8, floyd-steinberg, atkinson, ordered2, jarvis-judice-ninke, stucki, "
         "burkes, sierra, sierra-lite, not \"fancy\""},
        {{"export", "--dither-strength", "101", "a.jpg"}, "--dither-strength must be from 0 to 100, not 101"},
        {{"export", "--dither-strength", "-1", "a.jpg"}, "not -1"},
        {{"export", "--dither-strength", "half", "a.jpg"}, "half"},
        {{"export", "a.jpg", "--dither-strength"}, "--dither-strength"},
        {{"export", "--dither", "Atkinson", "a.jpg"}, "\"Atkinson\""},
        {{"export", "--dither", "", "a.jpg"}, "--dither takes"},
        {{"export", "a.jpg", "--dither"}, "--dither"},
        {{"export", "a.jpg", "--palette"}, "--palette"},
    };
    expect_usage_errors(cases);
}

TEST(CommandLine, HelpAndVersionGoToTheStandardOutput) {
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--help"}, "export"},
        {{"-h"}, "PICTURE"},
        {{"export", "--help"}, "Usage: tessora export"},
        {{"export", "--help"}, "--select"},
        {{"export", "--help"}, "--jobs"},
        {{"export", "--help"}, "--palette"},
        {{"export", "--help"}, "floyd-steinberg"},
        {{"export", "--help"}, "--dither-strength"},
        {{"export", "--help"}, "adaptiveN"},
        {{"--version"}, "tessora 0.2"},
    };
    for (const auto& c : cases) {
        const std::string line = "tessora " + joined(c.args);
        const cli::Command command = parse(c.args);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(cli::run_command(command, out, err, false), 0) << line;
        EXPECT_NE(out.str().find(c.mentions), std::string::npos) << line << ":\n" << out.str();
        EXPECT_EQ(err.str(), "") << line;
    }
}

TEST(CommandLine, ExportHelpNamesEveryDitheringMode) {
    const cli::Command command = parse({"export", "--help"});
    const auto* help = std::get_if<cli::ShowText>(&command);
    ASSERT_NE(help, nullptr);
    // A whole word: "sierra" is not found in "sierra-lite".
    const auto has_word = [&](const std::string& word) {
        for (std::size_t at = help->text.find(word); at != std::string::npos; at = help->text.find(word, at + 1)) {
            const char before = at == 0 ? ' ' : help->text[at - 1];
            const char after = at + word.size() < help->text.size() ? help->text[at + word.size()] : ' ';
            if (std::string(" \n").find(before) != std::string::npos &&
                std::string(" \n,;").find(after) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    for (const core::Dither dither : core::all_dithers()) {
        const std::string id = core::dither_id(dither);
        EXPECT_TRUE(has_word(id)) << id << " is not in:\n" << help->text;
    }
}

// Linux hands over arguments of up to 128 KiB; a --select value that long,
// mostly spaces, is read like a short one (not with a pattern matcher whose
// stack grows with the text).
TEST(CommandLine, SelectionAsLongAsAnArgumentMayBe) {
    constexpr std::size_t longest_argument = 128 * 1024 - 1;
    const auto padded = [](const std::string& before, const std::string& after) {
        return before + std::string(longest_argument - before.size() - after.size(), ' ') + after;
    };
    const struct {
        const char* what;
        std::string selection;
        std::optional<base::Rect> expected;  // none: a usage error
    } cases[] = {
        {"spaces before", padded("", "1,2,3,4"), base::Rect{1, 2, 3, 4}},
        {"spaces after a comma", padded("1,", "2,3,4"), base::Rect{1, 2, 3, 4}},
        {"spaces after", padded("-1,2,3,4", ""), base::Rect{-1, 2, 3, 4}},
        {"spaces and three numbers", padded("", "1,2,3"), std::nullopt},
        {"spaces and a fifth number", padded("1,2,3,4", ",5"), std::nullopt},
    };
    for (const auto& c : cases) {
        const cli::Command command = parse({"export", "--select", c.selection, "a.jpg"});
        const auto* options = std::get_if<cli::ExportOptions>(&command);
        ASSERT_EQ(options != nullptr, c.expected.has_value()) << c.what;
        if (!c.expected) continue;
        ASSERT_TRUE(options->selection.has_value()) << c.what;
        EXPECT_EQ(options->selection->left, c.expected->left) << c.what;
        EXPECT_EQ(options->selection->top, c.expected->top) << c.what;
        EXPECT_EQ(options->selection->right, c.expected->right) << c.what;
        EXPECT_EQ(options->selection->bottom, c.expected->bottom) << c.what;
    }
}

}  // namespace

namespace {

struct ResultCase {
    std::vector<std::string> args;
    core::Shape shape;
    core::Method method;
    core::ColourAdjustments colours;
};

TEST(CommandLine, ShapeMethodAndColourOptions) {
    const ResultCase cases[] = {
        {{"export", "a.jpg"}, core::Shape::square, core::Method::box, {}},
        {{"export", "--shape", "keep", "a.jpg"}, core::Shape::keep, core::Method::box, {}},
        {{"export", "--shape=square", "--method=dominant", "a.jpg"}, core::Shape::square, core::Method::dominant, {}},
        {{"export", "--method", "detail", "a.jpg"}, core::Shape::square, core::Method::detail, {}},
        {{"export", "a.jpg", "--method", "perceptual"}, core::Shape::square, core::Method::perceptual, {}},
        {{"export", "--method", "box", "a.jpg"}, core::Shape::square, core::Method::box, {}},
        {{"export", "--brightness", "-20", "--contrast", "35", "--saturation", "+100", "a.jpg"},
         core::Shape::square,
         core::Method::box,
         {-20, 35, 100}},
        {{"export", "--brightness=100", "--contrast=-100", "--saturation=-100", "a.jpg"},
         core::Shape::square,
         core::Method::box,
         {100, -100, -100}},
        {{"export", "--saturation", "0", "--shape", "keep", "--method", "dominant", "a.jpg"},
         core::Shape::keep,
         core::Method::dominant,
         {}},
    };
    for (const ResultCase& c : cases) {
        const std::string line = "tessora " + joined(c.args);
        const cli::Command command = parse(c.args);
        if (const auto* usage = std::get_if<cli::UsageError>(&command)) ADD_FAILURE() << line << ": " << usage->text;
        const auto* options = std::get_if<cli::ExportOptions>(&command);
        ASSERT_NE(options, nullptr) << line;
        EXPECT_EQ(options->style.shape, c.shape) << line;
        EXPECT_EQ(options->style.method, c.method) << line;
        EXPECT_EQ(options->style.colours.brightness, c.colours.brightness) << line;
        EXPECT_EQ(options->style.colours.contrast, c.colours.contrast) << line;
        EXPECT_EQ(options->style.colours.saturation, c.colours.saturation) << line;
        EXPECT_EQ(options->pictures, std::vector<std::string>{"a.jpg"}) << line;
    }
}

TEST(CommandLine, BadShapeMethodAndColourValues) {
    const UsageCase cases[] = {
        {{"export", "--shape", "wide", "a.jpg"}, "--shape takes square, keep, not \"wide\""},
        {{"export", "--shape", "Keep", "a.jpg"}, "\"Keep\""},
        {{"export", "--method", "blur", "a.jpg"}, "--method takes box, dominant, detail, perceptual, not \"blur\""},
        {{"export", "--method", "", "a.jpg"}, "--method takes"},
        {{"export", "a.jpg", "--method"}, "--method"},
        {{"export", "--brightness", "101", "a.jpg"}, "--brightness takes a whole number from -100 to 100, not \"101\""},
        {{"export", "--contrast", "-101", "a.jpg"}, "--contrast takes a whole number from -100 to 100, not \"-101\""},
        {{"export", "--saturation", "abc", "a.jpg"}, "--saturation takes a whole number from -100 to 100, not \"abc\""},
        {{"export", "--saturation", "1.5", "a.jpg"}, "\"1.5\""},
        {{"export", "--brightness", "", "a.jpg"}, "--brightness takes"},
        {{"export", "--contrast", "0100", "a.jpg"}, "\"0100\""},
    };
    expect_usage_errors(cases);
}

}  // namespace
