#include "core/files/big_buffer.h"

#include <cstdlib>

namespace core {

// Windows gives large pages only to accounts with a special privilege, so
// every buffer comes from the C library.
void* allocate_big_buffer(std::size_t bytes) noexcept { return std::malloc(bytes); }

void free_big_buffer(void* memory, std::size_t) noexcept { std::free(memory); }

// Nothing is kept on Windows.
void release_kept_big_buffers() noexcept {}

std::size_t kept_big_buffer_bytes() noexcept { return 0; }

}  // namespace core
