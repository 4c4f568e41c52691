#pragma once

#include <cstdint>

#include <vector>

#include "cli/export_picture.h"
#include "cli/export_plan.h"
#include "cli/export_progress.h"

namespace cli {

struct ExportCounts {
    int exported = 0;
    int failed = 0;
    // Not exported because the export was interrupted (cli/interruption.h).
    int stopped = 0;
    // Existing files the exported pictures replaced.
    int replaced_files = 0;
};

// Exports every planned picture with up to `jobs` at once, each on its own
// (a failure is reported and the others go on). Returns how many were
// exported and how many failed; after an interruption no picture is started,
// and those not exported count as stopped.
// The pictures in flight also keep within `memory_budget` bytes, by the
// estimate of each one's cost from its header (core/picture/load_cost.h).
ExportCounts export_all(const std::vector<PlannedExport>& plan, const ExportSettings& settings, int jobs,
                        std::uint64_t memory_budget, ExportProgress& progress);

}  // namespace cli
