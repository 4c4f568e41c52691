#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/colour/dither.h"
#include "core/pixelation.h"
#include "core/result_style.h"
#include "base/geometry.h"

namespace cli {

// `tessora [PICTURE]`: the program's window, with the picture loaded when one
// is given ("" for none).
struct OpenProgram {
    std::string picture;
};

// `tessora export [options] PICTURE...`, checked: the selection is well
// formed (whether it fits is each picture's own matter), the size is a power
// of two from 1 to 64, jobs is at least 1, the shape, method and dithering
// are known, the dithering's strength is from 0 to 100 and the colour
// adjustments are from -100 to 100. The palette is still the name given: it
// is looked up in the palette folders when the command runs.
struct ExportOptions {
    std::vector<std::string> pictures;
    std::optional<base::Rect> selection;
    int size = core::Pixelation::initial_target_size;
    std::optional<std::string> output;
    int jobs = 1;
    // The most memory the pictures in flight may take; none: half of what is
    // available when the export starts.
    std::optional<std::uint64_t> memory;
    std::string palette = "off";
    core::Dither dither = core::Dither::none;
    // --method, --shape, --brightness, --contrast, --saturation and --dither-strength.
    core::ResultStyle style;
};

// --help or --version: text for the standard output, exit code 0.
struct ShowText {
    std::string text;
};

// A command line the program does not take: text for the standard error,
// exit code 2, no window and no work.
struct UsageError {
    std::string text;
};

using Command = std::variant<OpenProgram, ExportOptions, ShowText, UsageError>;

// Reads the whole command line, program name first. `default_jobs` is what
// --jobs is when not given.
Command parse_command_line(const std::vector<std::string>& args, int default_jobs);

// The number of pictures exported at once when --jobs is not given: the
// number of cores, at least 1.
int default_job_count();

}  // namespace cli
