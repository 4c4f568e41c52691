#include "core/files/big_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace core {

namespace {

constexpr std::size_t huge_page_bytes = std::size_t{2} << 20;

std::size_t whole_huge_pages(std::size_t bytes) {
    return (bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
}

}  // namespace

void* allocate_big_buffer(std::size_t bytes) noexcept {
    if (bytes < big_buffer_bytes) return std::malloc(bytes);
    const std::size_t length = whole_huge_pages(bytes);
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
    ::munmap(memory, whole_huge_pages(bytes));
}

}  // namespace core
