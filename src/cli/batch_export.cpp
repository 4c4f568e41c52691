#include "cli/batch_export.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "cli/export_picture.h"

namespace cli {

ExportCounts export_all(const std::vector<PlannedExport>& plan, const ExportSettings& settings, int jobs,
                        ExportProgress& progress) {
    const int total = static_cast<int>(plan.size());
    std::atomic<int> next{0};
    std::mutex reporting;
    ExportCounts counts;

    // Each worker takes the next picture until none is left, so a slow
    // picture never holds up the others.
    const auto work = [&] {
        for (int index = next++; index < total; index = next++) {
            const PlannedExport& planned = plan[static_cast<std::size_t>(index)];
            {
                const std::lock_guard<std::mutex> lock(reporting);
                progress.started(index + 1, total, planned.picture);
            }
            const auto exported = export_picture(planned, settings);
            const std::lock_guard<std::mutex> lock(reporting);
            if (exported) {
                ++counts.exported;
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

    progress.finished(counts.exported, counts.failed);
    return counts;
}

}  // namespace cli
