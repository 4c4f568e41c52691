#pragma once

#include <functional>
#include <optional>
#include <string>

#include "cli/export_plan.h"
#include "core/colour/dither.h"
#include "core/palettes/palette.h"
#include "core/pixelation.h"
#include "core/result.h"
#include "core/result_style.h"
#include "base/geometry.h"

namespace cli {

// What every picture of one export is made with.
struct ExportSettings {
    // The whole picture when none is given.
    std::optional<base::Rect> selection;
    int size = core::Pixelation::initial_target_size;
    // None: the box filter's own colours.
    std::optional<core::PaletteChoice> palette;
    core::Dither dither = core::Dither::none;
    core::ResultStyle style;
};

// Exports one picture the way the program's S does: FreeImage's decode only,
// the settings' selection, size, shape, method, colour adjustments, palette
// and dithering, the five files
// written atomically as "<base>_1.png" ... "<base>_16.png". On failure the
// text says why, in the words of the program's own messages.
// An export that was asked to stop (cli/interruption.h) after the picture's
// load writes nothing and ends with `stopped`.
// Files of the same names are replaced; `replaced_files` says how many there were.
// `picture_done`, when given, is called once the picture itself is no longer
// needed (its files are written and on their way to the disk, or it failed),
// before the wait for the disk.
enum class ExportOutcome { exported, stopped };
struct ExportDone {
    ExportOutcome outcome = ExportOutcome::exported;
    int replaced_files = 0;
};
core::Result<ExportDone, std::string> export_picture(const PlannedExport& planned, const ExportSettings& settings,
                                                     const std::function<void()>& picture_done = {});

}  // namespace cli
