// Joining two strings within the longest string the program holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumbrix {

// The longest string the program holds.
inline constexpr std::size_t kMaxStringLength = 32767;

// a followed by b; a result longer than 32,767 characters raises 5.
std::string Concat(std::string_view a, std::string_view b);

}  // namespace lumbrix
