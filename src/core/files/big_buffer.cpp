#include "core/files/big_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace core {

namespace {

constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

std::size_t whole_huge_pages(std::size_t bytes) {
    return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
}

// Buffers freed and kept for the next of the same length, within a bound.
class KeptBuffers {
public:
    struct Kept {
        void* memory;
        std::size_t length;
    };

    void* take(std::size_t length) {
        const std::lock_guard<std::mutex> lock(mutex_);
        largest_ = std::max(largest_, length);
        for (auto kept = kept_.begin(); kept != kept_.end(); ++kept) {
            if (kept->length != length) continue;
            void* memory = kept->memory;
            kept_bytes_ -= length;
            kept_.erase(kept);
            return memory;
        }
        return nullptr;
    }
    bool keep(void* memory, std::size_t length) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (kept_bytes_ + length > bound_multiple * largest_) return false;
        try {
            kept_.push_back({memory, length});
        } catch (...) {
            return false;
        }
        kept_bytes_ += length;
        return true;
    }
    std::vector<Kept> take_all() {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Kept> all;
        all.swap(kept_);
        kept_bytes_ = 0;
        // The bound starts again from what is asked for next.
        largest_ = 0;
        return all;
    }
    std::size_t kept_bytes() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return kept_bytes_;
    }

private:
    // A picture's file bytes and its bitmap.
    static constexpr std::size_t bound_multiple = 2;
    std::mutex mutex_;
    std::vector<Kept> kept_;
    std::size_t kept_bytes_ = 0;
    std::size_t largest_ = 0;
};

KeptBuffers& kept_buffers() {
    static KeptBuffers* kept = new KeptBuffers;  // never destroyed: buffers are freed until the very end
    return *kept;
}

}  // namespace

void* allocate_big_buffer(std::size_t bytes) noexcept {
    if (bytes < big_buffer_bytes) return std::malloc(bytes);
    const std::size_t length = whole_huge_pages(bytes);
    if (void* kept = kept_buffers().take(length)) return kept;
    // One huge page more than needed, so that the buffer can start on a huge
    // page boundary; the kernel backs only aligned 2 MiB ranges with them.
    void* mapping =
        ::mmap(nullptr, length + huge_page_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
    if (aligned > start) ::munmap(mapping, aligned - start);
    const std::uintptr_t tail = start + length + huge_page_bytes - (aligned + length);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // A hint: without transparent huge pages the buffer still works.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void free_big_buffer(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) return;
    if (bytes < big_buffer_bytes) {
        std::free(memory);
        return;
    }
    const std::size_t length = whole_huge_pages(bytes);
    if (!kept_buffers().keep(memory, length)) ::munmap(memory, length);
}

void release_kept_big_buffers() noexcept {
    for (const KeptBuffers::Kept& kept : kept_buffers().take_all()) ::munmap(kept.memory, kept.length);
}

std::size_t kept_big_buffer_bytes() noexcept { return kept_buffers().kept_bytes(); }

}  // namespace core
