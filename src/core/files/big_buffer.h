#pragma once

#include <cstddef>

namespace core {

// Buffers at least this big come straight from the system in 2 MiB pages.
constexpr std::size_t big_buffer_bytes = std::size_t{1} << 20;

// `bytes` of memory for a short-lived picture-sized buffer, or null; what
// it holds is left as it is (not zeroed). On Linux a big one is its own
// mapping backed by 2 MiB pages: it costs a couple of page faults where 4 KiB
// pages would cost one per 4 KiB (tens of microseconds each on virtual
// machines). A freed one is kept for the next one of the same size (the next
// load of a picture like the last: its memory is there already, with no page
// to fault in or zero), as long as all that is kept stays within twice the
// largest big buffer asked for so far; the rest goes back to the system.
// Smaller ones, and every one on Windows, come from malloc.
void* allocate_big_buffer(std::size_t bytes) noexcept;

// Frees what allocate_big_buffer(bytes) gave, with the same `bytes`.
void free_big_buffer(void* memory, std::size_t bytes) noexcept;

// Gives every kept buffer back to the system, and the bound starts again from
// the next buffer asked for; for a program that has been idle a while.
// Thread-safe, like the two above.
void release_kept_big_buffers() noexcept;

// How many bytes are kept for the next buffers (for the tests).
std::size_t kept_big_buffer_bytes() noexcept;

}  // namespace core
