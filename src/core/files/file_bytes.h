#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "core/files/big_buffer.h"

namespace core {

// Gives a vector big buffers (core/big_buffer.h) and leaves new elements
// uninitialised instead of zeroing them: a file read overwrites them at once.
template <typename T>
class BigBufferAllocator {
public:
    using value_type = T;

    BigBufferAllocator() = default;
    template <typename U>
    BigBufferAllocator(const BigBufferAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* memory = allocate_big_buffer(count * sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t count) noexcept { free_big_buffer(memory, count * sizeof(T)); }

    // resize() default-initialises: nothing for bytes.
    template <typename U>
    void construct(U* place) noexcept {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }

    template <typename U>
    bool operator==(const BigBufferAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const BigBufferAllocator<U>&) const noexcept {
        return false;
    }
};

// A picture file's bytes, read once and given to both decoders.
using FileBytes = std::vector<std::uint8_t, BigBufferAllocator<std::uint8_t>>;

}  // namespace core
