#include "cli/batch_export.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cli/export_picture.h"
#include "cli/interruption.h"
#include "cli/memory_budget.h"
#include "core/picture/load_cost.h"

namespace cli {

namespace {

// The pictures being made at once: `jobs` of them, whatever the number of
// workers, some of which may be waiting for the disk meanwhile.
class ExportSlots {
public:
    // One worker makes a picture while another waits for its files.
    static constexpr int workers_per_slot = 2;

    explicit ExportSlots(int slots) : free_(std::max(1, slots)) {}
    void take() {
        std::unique_lock<std::mutex> lock(lock_);
        freed_.wait(lock, [&] { return free_ > 0; });
        --free_;
    }
    void give_back() {
        {
            const std::lock_guard<std::mutex> lock(lock_);
            ++free_;
        }
        freed_.notify_one();
    }

private:
    std::mutex lock_;
    std::condition_variable freed_;
    int free_;
};

}  // namespace

ExportCounts export_all(const std::vector<PlannedExport>& plan, const ExportSettings& settings, int jobs,
                        std::uint64_t memory_budget, ExportProgress& progress) {
    const int total = static_cast<int>(plan.size());
    std::atomic<int> next{0};
    std::mutex reporting;
    ExportCounts counts;
    MemoryBudget memory(memory_budget);

    ExportSlots slots(jobs);

    // Each worker takes the next picture until none is left, so a slow
    // picture never holds up the others. A picture whose files are on their
    // way to the disk gives up its slot and its memory: while it waits for
    // the disk another picture is made, so the disk's waits cost no time.
    const auto work = [&] {
        for (int index = next++; index < total && !Interruption::requested(); index = next++) {
            const PlannedExport& planned = plan[static_cast<std::size_t>(index)];
            slots.take();
            {
                const std::lock_guard<std::mutex> lock(reporting);
                progress.started(index + 1, total, planned.picture);
            }
            const std::uint64_t cost = core::estimated_load_bytes(planned.picture);
            memory.take(cost);
            bool given_back = false;
            const auto give_back = [&] {
                memory.give_back(cost);
                slots.give_back();
                given_back = true;
            };
            const auto exported = export_picture(planned, settings, give_back);
            if (!given_back) give_back();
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

    const int workers = std::max(1, std::min(jobs * ExportSlots::workers_per_slot, total));
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();

    if (Interruption::requested()) counts.stopped = total - counts.exported - counts.failed;
    progress.finished(counts.exported, counts.failed, counts.replaced_files);
    return counts;
}

}  // namespace cli
