#include "messages/command_line_messages.h"

#include "base/picture_formats.h"
#include "messages/messages.h"

#include <csignal>

namespace messages::command_line {

const char* const program_description =
    "Turns a region of a photo into pixel art. Without a picture it opens the start screen; "
    "with one it opens the program with that picture loaded.";
std::string picture_argument() { return "a " + base::picture_format_list("or") + " picture to open"; }
const char* const export_description =
    "Writes the five pictures (BASE_1.png ... BASE_16.png) of each PICTURE without opening a window.";
std::string pictures_argument() { return "the pictures to export (" + base::picture_format_list("or") + ")"; }
const char* const select_option =
    "the region in picture pixels, right and bottom exclusive; default: the whole picture";
const char* const size_option = "the target size: 1, 2, 4, 8, 16, 32 or 64; default 32";
const char* const output_option =
    "the files are BASE_1.png ... BASE_16.png; default: the picture's path without its extension. "
    "With several pictures, a folder (made if missing) for files named after each picture";
const char* const jobs_option = "pictures exported at once; default: the number of cores";
const char* const memory_option =
    "the most memory the pictures in flight may take, e.g. 512M or 2G; a picture bigger than that runs by "
    "itself; default: half of the memory available when the export starts";
const char* const palette_option =
    "off, 1bit, grey4, grey16, gameboy, pico8, cga, adaptiveN (N colours found from the picture, N from 2 to 256), "
    "a palette file's name without extension from the palette folders, or a palette file's path; default off";
const char* const dither_option =
    "none, ordered2, ordered4, ordered8, floyd-steinberg, atkinson, jarvis-judice-ninke, stucki, burkes, sierra "
    "or sierra-lite; default none";
const char* const dither_strength_option = "how much of the dithering is applied, 0 to 100 (0 is none); default 100";
const char* const shape_option =
    "square: a SIZE x SIZE result; keep: the selection's proportions, its longer side SIZE; default square";
const char* const method_option =
    "how each result pixel is made from its part of the selection: box (the mean), dominant (its most common "
    "colour), detail (a mean that keeps thin lines and small spots) or perceptual (keeps the local contrast); "
    "default box";
const char* const brightness_option = "from -100 (darker) to 100 (lighter); default 0";
const char* const contrast_option = "from -100 (flat grey) to 100 (almost black and white); default 0";
const char* const saturation_option = "from -100 (grey) to 100 (twice as colourful); default 0";
const char* const help_option = "show this help and exit";
const char* const version_option = "show the version and exit";

std::string version_text(const std::string& version) { return "tessora " + version + "\n"; }

std::string usage_error_text(const std::string& problem) {
    return "tessora: " + problem + "\nSee \"tessora --help\" and \"tessora export --help\".\n";
}

std::string unknown_option(const std::string& option, bool in_export) {
    if (in_export) {
        return "\"" + option + "\" is not an option of \"tessora export\" (a picture whose name starts with \"-\" " +
               "goes after \"--\": tessora export -- " + option + ")";
    }
    return "\"" + option + "\" is not an option of the program (the export options come after \"export\")";
}

std::string one_picture_only(const std::string& second) {
    return "the program opens one picture, but \"" + second + "\" is a second one (\"tessora export\" takes several)";
}

std::string bad_selection(const std::string& value) {
    return "--select takes LEFT,TOP,RIGHT,BOTTOM, four whole numbers, not \"" + value + "\"";
}

std::string no_picture() { return "\"tessora export\" needs at least one PICTURE"; }

std::string selection_number_too_long(const std::string& value, const std::string& number) {
    return "--select \"" + value + "\": " + number + " is larger than any picture";
}

std::string bad_size(const std::string& size) { return "--size must be 1, 2, 4, 8, 16, 32 or 64, not " + size; }

std::string empty_output() { return "--output needs a name or a folder, not \"\""; }

std::string bad_jobs(int jobs) { return "--jobs must be 1 or more, not " + std::to_string(jobs); }

std::string bad_memory(const std::string& value) {
    return "--memory takes a size of at least 1M such as 512M or 2G, not \"" + value + "\"";
}

std::string more_jobs_than_cores(int cores) {
    return "tessora: note: --jobs above the " + std::to_string(cores) +
           " cores gains nothing; the pictures in flight are also bounded by --memory\n";
}

std::string bad_dither_strength(int strength) {
    return "--dither-strength must be from 0 to 100, not " + std::to_string(strength);
}

namespace {

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
    return text;
}

}  // namespace

std::string unknown_palette(const std::string& name, const std::vector<std::string>& known) {
    return "--palette takes " + listed(known) + ", adaptiveN for N from 2 to 256 or a palette file's path, not \"" +
           name + "\"";
}

std::string malformed_palette_file(const std::string& path, const core::ParseError& error) {
    return "--palette: \"" + path + "\" is not a palette file (" + palette_file_error_text(error) + ")";
}

std::string unknown_dither(const std::string& name, const std::vector<std::string>& known) {
    return "--dither takes " + listed(known) + ", not \"" + name + "\"";
}

std::string unknown_shape(const std::string& name, const std::vector<std::string>& known) {
    return "--shape takes " + listed(known) + ", not \"" + name + "\"";
}

std::string unknown_method(const std::string& name, const std::vector<std::string>& known) {
    return "--method takes " + listed(known) + ", not \"" + name + "\"";
}

std::string bad_adjustment(const std::string& option, const std::string& value) {
    return option + " takes a whole number from -100 to 100, not \"" + value + "\"";
}

std::string same_base_name(const std::string& first, const std::string& second, const std::string& base) {
    return "\"" + first + "\" and \"" + second + "\" would both be saved as " + base +
           "_1.png ...; export them separately";
}

std::string selection_outside(const base::Rect& selection, int picture_width, int picture_height) {
    const std::string named = "The selection " + std::to_string(selection.left) + "," + std::to_string(selection.top) +
                              "," + std::to_string(selection.right) + "," + std::to_string(selection.bottom);
    // What is wrong with the four numbers themselves comes before the picture's size.
    std::string turned;
    if (selection.right < selection.left) {
        turned =
            "right (" + std::to_string(selection.right) + ") is left of left (" + std::to_string(selection.left) + ")";
    }
    if (selection.bottom < selection.top) {
        turned += std::string(turned.empty() ? "" : " and ") + "bottom (" + std::to_string(selection.bottom) +
                  ") is above top (" + std::to_string(selection.top) + ")";
    }
    if (!turned.empty()) return named + " is turned round: " + turned + " (it is LEFT,TOP,RIGHT,BOTTOM).";
    if (selection.right == selection.left || selection.bottom == selection.top) {
        return named +
               " selects nothing: " + (selection.right == selection.left ? "right equals left" : "bottom equals top") +
               " (right and bottom are exclusive).";
    }
    return named + " does not fit inside the picture (" + std::to_string(picture_width) + " x " +
           std::to_string(picture_height) + " pixels).";
}

const char* const out_of_memory = "There was not enough memory to make the pictures.";

std::string files_not_written(const std::vector<core::FileFailure>& failures) {
    std::string text = "Not written:";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        text += (i == 0 ? " " : ", ") + failures[i].file + " (" + write_error_text(failures[i].error) + ")";
    }
    return text + ".";
}

std::string folder_not_made(const std::string& folder, const std::string& reason) {
    return "tessora: the folder \"" + folder + "\" could not be made (" + reason + ").\n";
}

std::string picture_failed(const std::string& picture, const std::string& reason) {
    return "tessora: " + picture + ": " + reason + "\n";
}

std::string progress_line(int number, int total, const std::string& name) {
    return "[" + std::to_string(number) + "/" + std::to_string(total) + "] " + name;
}

namespace {

std::string existing_files(int count) {
    return std::to_string(count) + (count == 1 ? " existing file" : " existing files");
}

}  // namespace

std::string summary(int exported, int failed, int replaced_files) {
    const auto pictures = [](int count) { return std::to_string(count) + (count == 1 ? " picture" : " pictures"); };
    std::string text = "Exported " + pictures(exported);
    if (failed > 0) text += "; " + pictures(failed) + " failed";
    if (replaced_files > 0) text += "; replaced " + existing_files(replaced_files);
    return text + ".\n";
}

std::string replaced_line(int replaced_files) { return "Replaced " + existing_files(replaced_files) + ".\n"; }

std::string interrupted(int number, int exported, int failed, int stopped) {
    const char* name = number == SIGINT ? "SIGINT" : number == SIGTERM ? "SIGTERM" : "a signal";
#ifdef SIGHUP
    if (number == SIGHUP) name = "SIGHUP";
#endif
    std::string text = std::string("interrupted by ") + name + ": " + std::to_string(exported) + " exported";
    if (failed > 0) text += ", " + std::to_string(failed) + " failed";
    text += ", " + std::to_string(stopped) + " not exported (nothing of theirs was written)\n";
    return text;
}

}  // namespace messages::command_line
