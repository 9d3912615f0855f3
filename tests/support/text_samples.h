// Small helpers the text layer's tests share: bytes shown so that a trace
// stays on one readable line, a key without a character as the poll gives
// it, and bytes put on a screen one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "textio/screen.h"

namespace lumbrix::testing {

// Control bytes and bytes from 127 up shown as <n>. A run of more than
// `longest_run` equal bytes is folded to <byte*count>, so that a trace of a
// 64 KiB line stays readable; by default none is.
inline std::string Show(std::string_view bytes, std::size_t longest_run = std::string_view::npos) {
  std::string shown;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t run = bytes.find_first_not_of(bytes[i], i);
    run = (run == std::string_view::npos ? bytes.size() : run) - i;
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const std::string one =
        byte < 32 || byte >= 127 ? "<" + std::to_string(byte) + ">" : std::string(1, static_cast<char>(byte));
    if (run > longest_run) {
      shown += "<" + one + "*" + std::to_string(run) + ">";
    } else {
      for (std::size_t k = 0; k < run; ++k) shown += one;
    }
    i += run;
  }
  return shown;
}

// A key without a character, as the keyboard poll gives it: 0, then its code.
inline std::string Ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

// Puts every byte of `bytes` on `screen`, one at a time.
inline void PutAll(Screen& screen, std::string_view bytes) {
  for (char ch : bytes) screen.Put(static_cast<std::uint8_t>(ch));
}

}  // namespace lumbrix::testing
