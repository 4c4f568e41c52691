// Every file of the committed palette and command-line fuzzing corpora goes
// through its parser, checked as the fuzz targets check it (fuzz/*_checks.h):
// a broken property, or in the sanitizer build a read past a buffer, fails
// and names the file. Inputs that once found a fault must keep their outcome.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "command_line_checks.h"
#include "fuzz_corpus.h"
#include "palette_parse_checks.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using fuzz_checks::PaletteFormat;

struct PaletteTarget {
    const char* folder;
    PaletteFormat format;
};

const PaletteTarget palette_targets[] = {
    {"palette_gpl", PaletteFormat::gpl}, {"palette_hex", PaletteFormat::hex}, {"palette_pal", PaletteFormat::pal},
    {"palette_png", PaletteFormat::png}, {"palette_txt", PaletteFormat::txt}, {"palette_ase", PaletteFormat::ase},
};

constexpr const char* command_line_folder = "command_line";

// A parse's outcome in a word: "palette" or the fault's kind, or the
// command's kind ("open", "export", "text", "usage").
using Outcome = std::string;

Outcome outcome_of(const core::PaletteParse& parse) {
    using Kind = core::ParseError::Kind;
    if (parse.ok()) return "palette";
    switch (parse.error().kind) {
    case Kind::unreadable: return "unreadable";
    case Kind::unknown_format: return "unknown_format";
    case Kind::bad_header: return "bad_header";
    case Kind::bad_number: return "bad_number";
    case Kind::bad_count: return "bad_count";
    case Kind::no_colours: return "no_colours";
    case Kind::too_many_colours: return "too_many_colours";
    case Kind::not_a_picture: return "not_a_picture";
    case Kind::too_large: return "too_large";
    case Kind::file_too_large: return "file_too_large";
    case Kind::unsupported_colour_model: return "unsupported_colour_model";
    case Kind::not_a_file: return "not_a_file";
    case Kind::link_loop: return "link_loop";
    }
    return "?";
}

Outcome outcome_of(const cli::Command& command) {
    const char* const kinds[] = {"open", "export", "text", "usage"};
    return command.valueless_by_exception() ? "none" : kinds[command.index()];
}

// What each committed reproducer (folder/regression-*) must come to.
const std::map<std::string, Outcome> regression_outcomes = {
    {"command_line/regression-long-selection", "export"},
    {"palette_png/regression-huge-header.png", "too_large"},
};

// The files of a corpus folder; none when it is missing.
std::vector<fs::path> corpus_files(const std::string& folder) {
    const fs::path path = fuzz_corpus::folder() / folder;
    if (!fs::is_directory(path)) return {};
    return fuzz_corpus::files_under(path);
}

void expect_regression_outcome(const std::string& file, const Outcome& outcome) {
    if (fs::path(file).filename().string().rfind("regression-", 0) != 0) return;
    const auto expected = regression_outcomes.find(file);
    ASSERT_NE(expected, regression_outcomes.end()) << file << ": add its outcome to regression_outcomes";
    EXPECT_EQ(expected->second, outcome) << file;
}

TEST(ParserReplay, PaletteCorporaParseSoundly) {
    const std::string name = "replayed";
    for (const PaletteTarget& target : palette_targets) {
        const std::vector<fs::path> files = corpus_files(target.folder);
        EXPECT_FALSE(files.empty()) << "no corpus in " << fuzz_corpus::folder() / target.folder;
        for (const fs::path& path : files) {
            const std::string file = std::string(target.folder) + "/" + path.filename().string();
            const std::vector<std::uint8_t> bytes = test_files::read_bytes(path.string());
            const core::PaletteParse parse =
                fuzz_checks::parse_palette_bytes(target.format, bytes.data(), bytes.size(), name);
            EXPECT_EQ("", fuzz_checks::palette_parse_problem(target.format, bytes.data(), bytes.size(), name, parse))
                << file;
            expect_regression_outcome(file, outcome_of(parse));
        }
    }
}

TEST(ParserReplay, CommandLineCorpusParsesSoundly) {
    const std::vector<fs::path> files = corpus_files(command_line_folder);
    EXPECT_FALSE(files.empty()) << "no corpus in " << fuzz_corpus::folder() / command_line_folder;
    for (const fs::path& path : files) {
        const std::string file = std::string(command_line_folder) + "/" + path.filename().string();
        const std::vector<std::uint8_t> bytes = test_files::read_bytes(path.string());
        const std::vector<std::string> args = fuzz_checks::arguments_of(bytes.data(), bytes.size());
        const cli::Command command = cli::parse_command_line(args, fuzz_checks::fuzzed_default_jobs);
        EXPECT_EQ("", fuzz_checks::command_problem(args, command)) << file;
        expect_regression_outcome(file, outcome_of(command));
    }
}

// A new fuzz target's seeds must be replayed too: each folder is a load
// target's (LoadReplay) or one of the parsers' above.
TEST(ParserReplay, EveryCorpusFolderIsReplayed) {
    for (const auto& entry : fs::directory_iterator(fuzz_corpus::folder())) {
        const std::string name = entry.path().filename().string();
        bool known = name.rfind("load_", 0) == 0 || name == command_line_folder;
        for (const PaletteTarget& target : palette_targets) known = known || name == target.folder;
        EXPECT_TRUE(known) << "fuzz/corpus/" << name << " is replayed by no test";
    }
}

}  // namespace
