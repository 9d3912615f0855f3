// Turns the bytes a terminal sends for key presses into keys as PollKey gives
// them: one character for an ordinary key, or the character 0 and a PC key
// code for a key without a character (F1 is 0 and 59). Pure: bytes in, keys
// out; the caller decides how long to wait for the rest of a sequence.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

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
std::string ExtendedKey(char code);

class KeyDecoder {
 public:
  // Takes the next byte typed. A byte may complete a key, start or continue
  // a sequence, or end a sequence that turned out unknown (dropped).
  void Feed(std::uint8_t byte);

  // True when a decoded key waits to be taken.
  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key; only when HasKey().
  std::string TakeKey();

  // True while the bytes of an unfinished sequence are held.
  bool Waiting() const { return !held_.empty(); }
  // No more bytes came for the held sequence: a lone ESC becomes the key 27
  // (and ESC [ or ESC O become 27 and that character); anything longer is a
  // sequence cut short and is dropped.
  void GiveUp();

  // Forgets every held byte and every key not yet taken.
  void Clear();

 private:
  void Start(std::uint8_t byte);
  void ContinueEscape(std::uint8_t byte);
  void ContinueUtf8(std::uint8_t byte);
  void FinishEscape();
  void FinishUtf8();

  std::string held_;
  std::deque<std::string> keys_;
};

}  // namespace lumbrix
