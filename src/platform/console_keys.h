// Keys reported by a console that delivers key events rather than bytes (the
// Windows console) are turned into the bytes a terminal sends for them, so
// that the one key decoder serves every host: a character key gives its
// character in UTF-8, a key without a character the sequence of a VT220 or
// xterm terminal, which the decoder reads as that key's PC code.
#pragma once

#include <string>

namespace lumbrix {

// The keys without a character that a PC keyboard has a code for.
enum class NamedKey {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kShiftTab,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

// The bytes a terminal sends for `key`.
std::string NamedKeyBytes(NamedKey key);

// The bytes a terminal sends for a key typed with Alt held: an ESC ahead of
// the key's own bytes, which the decoder reads as that key's Alt code.
inline std::string WithAlt(const std::string& key_bytes) { return key_bytes.empty() ? key_bytes : "\x1b" + key_bytes; }

// The UTF-8 bytes of the character `code_point` typed on the keyboard;
// nothing for a surrogate half or a value beyond Unicode.
std::string CharacterBytes(char32_t code_point);

}  // namespace lumbrix
