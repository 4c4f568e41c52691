#pragma once

// A fixed sequence of numbers for the tests' pictures and cases, the same
// with every compiler and library.

#include <cstdint>

namespace test_support {

class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int below(int limit) { return static_cast<int>(next() % static_cast<std::uint32_t>(limit)); }

private:
    std::uint32_t state_;
};

}  // namespace test_support
