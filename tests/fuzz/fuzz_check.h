// Checks inside fuzz targets. A broken invariant prints what broke and
// aborts, so libFuzzer keeps the input that showed it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace lumbrix::fuzz {

[[noreturn]] inline void Broken(std::string_view what) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void Require(bool holds, std::string_view what) {
  if (!holds) Broken(what);
}

// Cuts `rest` at the first `separator`: gives what stands before it and
// leaves `rest` after it. Without a separator the whole rest is given.
inline std::string_view TakeUntil(std::string_view& rest, std::string_view separator) {
  std::size_t at = rest.find(separator);
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
  return part;
}

}  // namespace lumbrix::fuzz
