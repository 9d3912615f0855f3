// Turns the bytes a terminal sends for key presses into keys as PollKey gives
// them: one character for an ordinary key, or the character 0 and a PC key
// code for a key without a character (F1 is 0 and 59, Alt+X is 0 and 45).
// Pure: bytes in, keys out; the caller decides how long to wait for the rest
// of a key's bytes. Holds everything in fixed storage: it never allocates.
//
// ESC and the bytes that follow it within the wait are one key press:
//   ESC alone                   the key ESC (27)
//   ESC and a key's bytes       Alt and that key (ESC x is Alt+X, ESC ESC [ A
//                               is Alt+Up); a key with no Alt code is dropped
//   ESC [ ... / ESC O ...       a cursor or function key; a modifier
//                               parameter with Alt or Meta in it (ESC [ 1 ; 3 S)
//                               is the Alt form too
//   ESC ESC and nothing more    two presses of ESC. Alt+ESC sends the same
//                               bytes and reads so: as ESC, twice.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "textio/key_decoder_codes.h"

namespace lumbrix {

class KeyDecoder {
 public:
  // Takes the next byte typed. A byte may complete a key, start or continue
  // a sequence, or end a sequence that turned out unknown (dropped).
  void Feed(std::uint8_t byte);

  // True when a decoded key waits to be taken.
  bool HasKey() const { return key_count_ > 0; }
  // The oldest decoded key; only when HasKey().
  std::string TakeKey();

  // True while the bytes of an unfinished key are held.
  bool Waiting() const { return held_size_ > 0; }
  // No more bytes came for the held key: a lone ESC becomes the key 27 (two
  // of them two keys), ESC [ and ESC O become Alt+[ and Alt+O, and anything
  // longer is a sequence cut short and is dropped.
  void GiveUp();

  // Forgets every held byte and every key not yet taken.
  void Clear();

 private:
  // More keys than one byte or one give-up can yield.
  static constexpr std::size_t kMostKeys = 4;
  // Longer escape sequences are no key press; they are dropped unread.
  static constexpr std::size_t kLongestSequence = 16;

  void Start(std::uint8_t byte);
  void AfterEscape(std::uint8_t byte);
  void ContinueSequence(std::uint8_t byte);
  void ContinueUtf8(std::uint8_t byte);
  void FinishSequence();
  void FinishUtf8();
  void Hold(std::uint8_t byte);
  void Drop();
  void Push(Key key);
  std::string_view held() const { return std::string_view(held_.data(), held_size_); }

  std::array<char, kLongestSequence> held_{};
  std::size_t held_size_ = 0;
  // The held key came after an ESC of its own: it is the Alt form. With
  // only an ESC held, that ESC came after another one (ESC ESC).
  bool alt_ = false;
  bool overlong_ = false;  // bytes of the held sequence were counted out
  std::array<Key, kMostKeys> keys_{};
  std::size_t first_key_ = 0;
  std::size_t key_count_ = 0;
};

}  // namespace lumbrix
