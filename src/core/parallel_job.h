#pragma once

#include <system_error>
#include <thread>

namespace core {

// Runs a job on its own thread, or at once on this one when no thread can be
// started; the destructor waits for it.
class ParallelJob {
public:
    template <typename Job>
    explicit ParallelJob(Job job) {
        try {
            thread_ = std::thread(job);
        } catch (const std::system_error&) {
            job();
        }
    }
    ParallelJob(const ParallelJob&) = delete;
    ParallelJob& operator=(const ParallelJob&) = delete;
    ~ParallelJob() { wait(); }

    void wait() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

}  // namespace core
