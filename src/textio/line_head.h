// What a scan of a listing keeps of one line: its length and its bytes up
// to the column that marks a continuation line, all that the walk's tests
// look at.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace lumbrix {

inline constexpr std::size_t kLineHeadSize = 32;

struct LineHead {
  std::size_t length = 0;                  // bytes of the whole line, as ReadLine gives it
  std::array<char, kLineHeadSize> head{};  // its first min(length, 32) bytes

  std::string_view Kept() const { return {head.data(), length < kLineHeadSize ? length : kLineHeadSize}; }
};

}  // namespace lumbrix
