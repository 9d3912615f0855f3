// A small seeded generator for tests that build many random inputs: the same
// seed gives the same inputs on every host, so a failure can be replayed.
#pragma once

#include <cstdint>

namespace lumbrix::testing {

class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  // A value in 0 to n - 1.
  std::uint32_t Below(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

 private:
  std::uint32_t state_;
};

}  // namespace lumbrix::testing
