/*
 * Turns a key into the bytes a terminal would send: a fixed escape sequence for a named key, UTF-8
 * for a character. Both functions are stateless and answer with an empty string when there is
 * nothing to send, which WithAlt passes on without adding an ESC.
 */
#include "platform/console_keys.h"

namespace lumbrix {

std::string NamedKeyBytes(NamedKey key) {
  switch (key) {
    case NamedKey::kUp: return "\x1b[A";
    case NamedKey::kDown: return "\x1b[B";
    case NamedKey::kRight: return "\x1b[C";
    case NamedKey::kLeft: return "\x1b[D";
    case NamedKey::kHome: return "\x1b[H";
    case NamedKey::kEnd: return "\x1b[F";
    case NamedKey::kInsert: return "\x1b[2~";
    case NamedKey::kDelete: return "\x1b[3~";
    case NamedKey::kPageUp: return "\x1b[5~";
    case NamedKey::kPageDown: return "\x1b[6~";
    case NamedKey::kShiftTab: return "\x1b[Z";
    case NamedKey::kF1: return "\x1bOP";
    case NamedKey::kF2: return "\x1bOQ";
    case NamedKey::kF3: return "\x1bOR";
    case NamedKey::kF4: return "\x1bOS";
    // The numbers skip 16 and 22 (F5 is 15, F6 17, F10 21, F11 23), so they are listed rather than
    // computed.
    case NamedKey::kF5: return "\x1b[15~";
    case NamedKey::kF6: return "\x1b[17~";
    case NamedKey::kF7: return "\x1b[18~";
    case NamedKey::kF8: return "\x1b[19~";
    case NamedKey::kF9: return "\x1b[20~";
    case NamedKey::kF10: return "\x1b[21~";
    case NamedKey::kF11: return "\x1b[23~";
    case NamedKey::kF12: return "\x1b[24~";
  }
  // Reached only by a value outside the enumeration.
  return {};
}

std::string CharacterBytes(char32_t code_point) {
  std::string bytes;
  auto put = [&bytes](char32_t value) { bytes.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
    // A surrogate half is no character of its own.
  } else if (code_point < 0x10000) {
    // The surrogate range lies below 0x10000, so its branch must stay ahead of this one. U+20AC
    // gives 0xE2 0x82 0xAC.
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x110000) {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
  return bytes;
}

}  // namespace lumbrix
