#pragma once

#include <optional>
#include <string>

#include "cli/export_plan.h"
#include "core/result.h"
#include "gfx/geometry.h"

namespace cli {

// Exports one picture the way the program's S does: FreeImage's decode only,
// the selection (the whole picture when none is given) at `size`, the five
// files written atomically as "<base>_1.png" ... "<base>_16.png". On failure
// the text says why, in the words of the program's own messages.
core::Result<core::Done, std::string> export_picture(const PlannedExport& planned,
                                                     const std::optional<gfx::Rect>& selection, int size);

}  // namespace cli
