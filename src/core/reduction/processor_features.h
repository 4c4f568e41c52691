#pragma once

#include <cstdint>

namespace core {

// Bytes in a cache line of the processors the kernels run on.
constexpr int cache_line_bytes = 64;

// Asks for the `bytes` bytes from `p` to be brought into the cache, a line
// at a time, without waiting for them (nothing where there is no such
// instruction).
inline void prefetch_bytes(const std::uint8_t* p, int bytes) {
    for (int i = 0; i < bytes; i += cache_line_bytes) __builtin_prefetch(p + i);
}

#if defined(__SSE2__)
// Whether this processor runs AVX2 code (the builds target plain x86-64, so
// the AVX2 kernels are chosen at run time).
inline bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace core
