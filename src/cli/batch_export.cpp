#include "cli/batch_export.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "cli/export_picture.h"
#include "cli/interruption.h"
#include "cli/memory_budget.h"
#include "core/picture/load_cost.h"

namespace cli {

ExportCounts export_all(const std::vector<PlannedExport>& plan, const ExportSettings& settings, int jobs,
                        std::uint64_t memory_budget, ExportProgress& progress) {
    const int total = static_cast<int>(plan.size());
    std::atomic<int> next{0};
    std::mutex reporting;
    ExportCounts counts;
    MemoryBudget memory(memory_budget);

    // Each worker takes the next picture until none is left, so a slow
    // picture never holds up the others.
    const auto work = [&] {
        for (int index = next++; index < total && !Interruption::requested(); index = next++) {
            const PlannedExport& planned = plan[static_cast<std::size_t>(index)];
            {
                const std::lock_guard<std::mutex> lock(reporting);
                progress.started(index + 1, total, planned.picture);
            }
            const std::uint64_t cost = core::estimated_load_bytes(planned.picture);
            memory.take(cost);
            const auto exported = export_picture(planned, settings);
            memory.give_back(cost);
            const std::lock_guard<std::mutex> lock(reporting);
            if (exported && exported.value().outcome == ExportOutcome::exported) {
                ++counts.exported;
                counts.replaced_files += exported.value().replaced_files;
            } else if (exported) {
                ++counts.stopped;
            } else {
                ++counts.failed;
                progress.failed(planned.picture, exported.error());
            }
        }
    };

    const int workers = std::max(1, std::min(jobs, total));
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    if (Interruption::requested()) counts.stopped = total - counts.exported - counts.failed;
    progress.finished(counts.exported, counts.failed, counts.replaced_files);
    return counts;
}

}  // namespace cli
