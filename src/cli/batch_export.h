#pragma once

#include <vector>

#include "cli/export_picture.h"
#include "cli/export_plan.h"
#include "cli/export_progress.h"

namespace cli {

struct ExportCounts {
    int exported = 0;
    int failed = 0;
};

// Exports every planned picture with up to `jobs` at once, each on its own
// (a failure is reported and the others go on). Returns how many were
// exported and how many failed.
ExportCounts export_all(const std::vector<PlannedExport>& plan, const ExportSettings& settings, int jobs,
                        ExportProgress& progress);

}  // namespace cli
