// Reading the command line with CLI11; the checks CLI11 does not know (the
// selection's four numbers, powers of two) follow the parse.

#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <string_view>
#include <thread>

#include "base/version.h"
#include "cli/memory_budget.h"
#include "core/palettes/palette_names.h"
#include "core/pixelation.h"
#include "core/result.h"
#include "messages/command_line_messages.h"
#include "messages/messages.h"

namespace cli {

namespace {

namespace texts = messages::command_line;

constexpr const char* export_command = "export";

constexpr int selection_numbers = 4;
// Digits enough for any picture, few enough for an int.
constexpr std::size_t max_selection_digits = 9;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One number of a selection: an optional minus sign and 1 to 9 digits,
// spaces around it allowed.
std::optional<int> selection_number(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || text.size() > max_selection_digits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Whether a part of --select is a whole number, only too long for one.
bool is_long_number(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.size() <= max_selection_digits) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// "LEFT,TOP,RIGHT,BOTTOM", four whole numbers (a minus sign allowed: such a
// selection is then refused by the picture, as is an empty or turned-round
// one, each with its reason). Read in one pass: a value may be as long as an
// argument can be (std::regex's matcher recurses once a character and runs
// out of stack on long ones). The error is the message.
core::Result<base::Rect, std::string> parse_selection(const std::string& value) {
    int numbers[selection_numbers];
    std::size_t start = 0;
    for (int i = 0; i < selection_numbers; ++i) {
        const bool last = i == selection_numbers - 1;
        const std::size_t end = last ? value.size() : value.find(',', start);
        if (end == std::string::npos) return texts::bad_selection(value);
        const std::string_view part = std::string_view(value).substr(start, end - start);
        const auto number = selection_number(part);
        if (!number) {
            if (is_long_number(part)) return texts::selection_number_too_long(value, std::string(part));
            return texts::bad_selection(value);
        }
        numbers[i] = *number;
        start = end + 1;
    }
    return base::Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

// --size's value, read here rather than by CLI11 so that every wrong value
// gets the same words.
std::optional<int> size_number(const std::string& text) {
    constexpr std::size_t max_size_digits = 3;
    if (text.empty() || text.size() > max_size_digits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// What CLI11 left over (allow_extras): only unknown options, as every
// positional argument is collected; "--" itself is no option.
std::optional<std::string> first_unknown_option(const CLI::App& app) {
    for (const std::string& arg : app.remaining()) {
        if (arg != "--") return arg;
    }
    return std::nullopt;
}

// A colour adjustment: an optional sign and up to 3 digits, within -100..100.
std::optional<int> adjustment_value(std::string_view text) {
    constexpr std::size_t max_digits = 3;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < core::ColourAdjustments::min_value || value > core::ColourAdjustments::max_value) return std::nullopt;
    return value;
}

template <typename Value, typename Id>
std::vector<std::string> ids_of(const std::vector<Value>& values, Id id) {
    std::vector<std::string> ids;
    for (const Value each : values) ids.push_back(id(each));
    return ids;
}

bool is_power_of_two(int value) { return value > 0 && (value & (value - 1)) == 0; }

// The options' own checks, in the order they are written in --help.
std::optional<std::string> check(const ExportOptions& options) {
    if (!is_power_of_two(options.size) || !core::Pixelation::is_valid_target_size(options.size)) {
        return texts::bad_size(std::to_string(options.size));
    }
    if (options.output && options.output->empty()) return texts::empty_output();
    if (options.jobs < 1) return texts::bad_jobs(options.jobs);
    if (options.style.dither_strength < core::min_dither_strength ||
        options.style.dither_strength > core::max_dither_strength) {
        return texts::bad_dither_strength(options.style.dither_strength);
    }
    return std::nullopt;
}

}  // namespace

int default_job_count() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

Command parse_command_line(const std::vector<std::string>& args, int default_jobs) {
    CLI::App program(texts::program_description, "tessora");
    program.set_help_flag("-h,--help", texts::help_option);
    program.footer(messages::window_keys_text());
    program.set_version_flag("--version", texts::version_text(base::version), texts::version_option);
    // The plain form's mistakes get the program's own words, not CLI11's:
    // everything is collected here and checked after the parse.
    std::vector<std::string> plain_pictures;
    program.add_option("PICTURE", plain_pictures, texts::picture_argument())->expected(0, -1)->type_name("");

    CLI::App* exporter = program.add_subcommand(export_command, texts::export_description);
    exporter->set_help_flag("-h,--help", texts::help_option);
    ExportOptions options;
    options.jobs = default_jobs;
    std::string selection;
    std::string size;
    std::string output;
    exporter->add_option("--select", selection, texts::select_option)->type_name("LEFT,TOP,RIGHT,BOTTOM");
    exporter->add_option("--size", size, texts::size_option)->type_name("N");
    exporter->add_option("--output", output, texts::output_option)->type_name("BASE");
    exporter->add_option("--jobs", options.jobs, texts::jobs_option)->type_name("N");
    std::string memory;
    exporter->add_option("--memory", memory, texts::memory_option)->type_name("SIZE");
    std::string dither = core::dither_id(options.dither);
    exporter->add_option("--palette", options.palette, texts::palette_option)->type_name("NAME|FILE");
    exporter->add_option("--dither", dither, texts::dither_option)->type_name("MODE");
    exporter->add_option("--dither-strength", options.style.dither_strength, texts::dither_strength_option)
        ->type_name("N");
    std::string shape = core::shape_id(options.style.shape);
    std::string method = core::method_id(options.style.method);
    exporter->add_option("--shape", shape, texts::shape_option)->type_name("square|keep");
    exporter->add_option("--method", method, texts::method_option)->type_name("METHOD");
    struct Adjustment {
        const char* option;
        const char* help;
        int* value;
        std::string text;
    };
    Adjustment adjustments[] = {
        {"--brightness", texts::brightness_option, &options.style.colours.brightness, "0"},
        {"--contrast", texts::contrast_option, &options.style.colours.contrast, "0"},
        {"--saturation", texts::saturation_option, &options.style.colours.saturation, "0"},
    };
    for (Adjustment& adjustment : adjustments) {
        exporter->add_option(adjustment.option, adjustment.text, adjustment.help)->type_name("N");
    }
    // Not required here: a missing picture is checked after the unknown
    // options, which are the likelier mistake ("-x.png" taken for an option).
    exporter->add_option("PICTURE", options.pictures, texts::pictures_argument())->type_name("");
    exporter->allow_extras(true);
    program.allow_extras(true);

    // CLI11 wants argv-like input; args[0] is the program's name.
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    if (argv.empty()) argv.push_back("tessora");
    try {
        program.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
        return ShowText{exporter->parsed() ? exporter->help(program.get_name()) : program.help()};
    } catch (const CLI::CallForVersion&) {
        return ShowText{texts::version_text(base::version)};
    } catch (const CLI::ParseError& error) {
        return UsageError{texts::usage_error_text(error.what())};
    }

    if (!exporter->parsed()) {
        if (const auto unknown = first_unknown_option(program)) {
            return UsageError{texts::usage_error_text(texts::unknown_option(*unknown, false))};
        }
        if (plain_pictures.size() > 1) {
            return UsageError{texts::usage_error_text(texts::one_picture_only(plain_pictures[1]))};
        }
        return OpenProgram{plain_pictures.empty() ? std::string() : plain_pictures.front()};
    }
    if (const auto unknown = first_unknown_option(*exporter)) {
        return UsageError{texts::usage_error_text(texts::unknown_option(*unknown, true))};
    }
    if (exporter->count("--select") > 0) {
        auto parsed = parse_selection(selection);
        if (!parsed) return UsageError{texts::usage_error_text(parsed.error())};
        options.selection = parsed.value();
    }
    if (exporter->count("--size") > 0) {
        const auto number = size_number(size);
        if (!number) return UsageError{texts::usage_error_text(texts::bad_size(size))};
        options.size = *number;
    }
    if (exporter->count("--memory") > 0) {
        options.memory = parse_memory_size(memory);
        if (!options.memory) return UsageError{texts::usage_error_text(texts::bad_memory(memory))};
    }
    if (options.pictures.empty()) return UsageError{texts::usage_error_text(texts::no_picture())};
    if (exporter->count("--output") > 0) options.output = output;
    if (const auto mode = core::dither_by_name(dither)) {
        options.dither = *mode;
    } else {
        std::vector<std::string> known;
        for (const core::Dither each : core::all_dithers()) known.push_back(core::dither_id(each));
        return UsageError{texts::usage_error_text(texts::unknown_dither(dither, known))};
    }
    if (const auto chosen = core::shape_by_name(shape)) {
        options.style.shape = *chosen;
    } else {
        return UsageError{
            texts::usage_error_text(texts::unknown_shape(shape, ids_of(core::all_shapes(), core::shape_id)))};
    }
    if (const auto chosen = core::method_by_name(method)) {
        options.style.method = *chosen;
    } else {
        return UsageError{
            texts::usage_error_text(texts::unknown_method(method, ids_of(core::all_methods(), core::method_id)))};
    }
    for (const Adjustment& adjustment : adjustments) {
        const auto value = adjustment_value(adjustment.text);
        if (!value) {
            return UsageError{texts::usage_error_text(texts::bad_adjustment(adjustment.option, adjustment.text))};
        }
        *adjustment.value = *value;
    }
    if (const auto problem = check(options)) return UsageError{texts::usage_error_text(*problem)};
    return options;
}

}  // namespace cli
