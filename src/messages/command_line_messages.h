#pragma once

#include <string>
#include <vector>

#include "core/files/output_files.h"
#include "core/palettes/palette_file.h"
#include "base/geometry.h"

// What the command line (`tessora PICTURE`, `tessora export ...`) prints.
namespace messages::command_line {

// --help: what the program and the export command are, and each option.
extern const char* const program_description;
// The two picture arguments name the formats of base/picture_formats.h.
std::string picture_argument();
extern const char* const export_description;
std::string pictures_argument();
extern const char* const select_option;
extern const char* const size_option;
extern const char* const output_option;
extern const char* const jobs_option;
extern const char* const memory_option;
extern const char* const palette_option;
extern const char* const dither_option;
extern const char* const dither_strength_option;
extern const char* const shape_option;
extern const char* const method_option;
extern const char* const brightness_option;
extern const char* const contrast_option;
extern const char* const saturation_option;
extern const char* const help_option;
extern const char* const version_option;

// --version.
std::string version_text(const std::string& version);

// A usage error: what was wrong, then where to read how it is used.
std::string usage_error_text(const std::string& problem);
// `in_export`: the option followed "export".
std::string unknown_option(const std::string& option, bool in_export);
std::string one_picture_only(const std::string& second);
std::string no_picture();
std::string bad_selection(const std::string& value);
std::string selection_number_too_long(const std::string& value, const std::string& number);
std::string bad_size(const std::string& size);
std::string empty_output();
std::string bad_jobs(int jobs);
std::string bad_memory(const std::string& value);
// Said once when --jobs is above the number of cores.
std::string more_jobs_than_cores(int cores);
std::string bad_dither_strength(int strength);
// `known`: the names that are taken, listed in the message.
std::string unknown_palette(const std::string& name, const std::vector<std::string>& known);
std::string malformed_palette_file(const std::string& path, const core::ParseError& error);
std::string unknown_dither(const std::string& name, const std::vector<std::string>& known);
std::string unknown_shape(const std::string& name, const std::vector<std::string>& known);
std::string unknown_method(const std::string& name, const std::vector<std::string>& known);
// `option`: "--brightness", "--contrast" or "--saturation".
std::string bad_adjustment(const std::string& option, const std::string& value);
std::string same_base_name(const std::string& first, const std::string& second, const std::string& base);

// Why one picture was not exported (after the load failures of messages.h).
std::string selection_outside(const base::Rect& selection, int picture_width, int picture_height);
extern const char* const out_of_memory;
std::string files_not_written(const std::vector<core::FileFailure>& failures);
std::string folder_not_made(const std::string& folder, const std::string& reason);

// One line of the error output: the picture, then why it failed.
std::string picture_failed(const std::string& picture, const std::string& reason);
// The progress line on a terminal: "[12/40] name.jpg".
std::string progress_line(int number, int total, const std::string& name);
// The last line on a terminal: "Exported 3 pictures; replaced 5 existing files."
std::string summary(int exported, int failed, int replaced_files);
// The one line off a terminal when files were replaced: "Replaced 5 existing files."
std::string replaced_line(int replaced_files);
// The last line after a signal (`number`) stopped the export.
std::string interrupted(int number, int exported, int failed, int stopped);

}  // namespace messages::command_line
