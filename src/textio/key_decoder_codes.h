// The keys as PollKey gives them, and the tables that map what a terminal
// sends onto the PC keyboard's codes: one character for an ordinary key, or
// the character 0 and the key's code for an extended key (F1 is 0 and 59,
// Alt+X is 0 and 45), as the PC's enhanced keyboard gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix {

// PC key codes, the second character of an extended key.
namespace keycode {
inline constexpr char kShiftTab = 15;
inline constexpr char kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr char kHome = 71;
inline constexpr char kUp = 72;
inline constexpr char kPageUp = 73;
inline constexpr char kLeft = 75;
inline constexpr char kRight = 77;
inline constexpr char kEnd = 79;
inline constexpr char kDown = 80;
inline constexpr char kPageDown = 81;
inline constexpr char kInsert = 82;
inline constexpr char kDelete = 83;
inline constexpr char kF11 = static_cast<char>(133);
inline constexpr char kF12 = static_cast<char>(134);
}  // namespace keycode

// The two characters of an extended key.
inline std::string ExtendedKey(char code) { return std::string{'\0', code}; }

// One decoded key, kept without allocating.
struct Key {
  static Key Character(char character) { return Key{1, {character, 0}}; }
  static Key Extended(char code) { return Key{2, {0, code}}; }

  bool none() const { return size == 0; }
  std::string Text() const { return std::string(bytes, size); }

  std::uint8_t size = 0;  // 0: no key at all
  char bytes[2] = {};
};

// The code of a terminal's key sequence with its modifier taken out (ESC [ A
// gives Up); 0 for a known sequence of a key the PC lacks (keypad 5), and
// nothing for a sequence no terminal of the xterm, VT220, rxvt or Linux
// console families sends for a key.
std::optional<char> SequenceCode(std::string_view sequence);

// The code of Alt and the extended key `code` (Alt+Up for Up, Alt+F1 for F1),
// or 0 when the PC keyboard has none (Alt+Shift+Tab).
char AltCode(char code);

// What Alt held with the key of this byte gives: the extended key of Alt and
// a letter, a digit, a punctuation key, Backspace, Tab or Enter; the space
// character for Alt+Space, as on the PC; no key for anything else.
Key AltKey(std::uint8_t byte);

}  // namespace lumbrix
