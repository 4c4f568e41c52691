#pragma once

namespace core {

#if defined(__SSE2__)
// Whether this processor runs AVX2 code (the builds target plain x86-64, so
// the AVX2 kernels are chosen at run time).
inline bool processor_has_avx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace core
