#include "textio/key_decoder.h"

#include <string_view>

#include "textio/cp437.h"

namespace lumbrix {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 127;
constexpr std::uint8_t kBackspace = 8;
// Longer escape sequences are no key press; they are dropped unread.
constexpr std::size_t kLongestSequence = 16;

struct Sequence {
  std::string_view bytes;
  char code;
};

// The sequences of the xterm, VT220, rxvt and Linux console families, after
// any modifier parameter has been taken out (see Unmodified).
constexpr Sequence kSequences[] = {
    {"\x1b[A", keycode::kUp},
    {"\x1b[B", keycode::kDown},
    {"\x1b[C", keycode::kRight},
    {"\x1b[D", keycode::kLeft},
    {"\x1bOA", keycode::kUp},
    {"\x1bOB", keycode::kDown},
    {"\x1bOC", keycode::kRight},
    {"\x1bOD", keycode::kLeft},
    {"\x1b[H", keycode::kHome},
    {"\x1b[F", keycode::kEnd},
    {"\x1bOH", keycode::kHome},
    {"\x1bOF", keycode::kEnd},
    {"\x1b[1~", keycode::kHome},
    {"\x1b[7~", keycode::kHome},
    {"\x1b[4~", keycode::kEnd},
    {"\x1b[8~", keycode::kEnd},
    {"\x1b[2~", keycode::kInsert},
    {"\x1b[3~", keycode::kDelete},
    {"\x1b[5~", keycode::kPageUp},
    {"\x1b[6~", keycode::kPageDown},
    {"\x1bOP", keycode::kF1},
    {"\x1bOQ", keycode::kF1 + 1},
    {"\x1bOR", keycode::kF1 + 2},
    {"\x1bOS", keycode::kF1 + 3},
    {"\x1b[P", keycode::kF1},
    {"\x1b[Q", keycode::kF1 + 1},
    {"\x1b[R", keycode::kF1 + 2},
    {"\x1b[S", keycode::kF1 + 3},
    {"\x1b[[A", keycode::kF1},
    {"\x1b[[B", keycode::kF1 + 1},
    {"\x1b[[C", keycode::kF1 + 2},
    {"\x1b[[D", keycode::kF1 + 3},
    {"\x1b[[E", keycode::kF1 + 4},
    {"\x1b[11~", keycode::kF1},
    {"\x1b[12~", keycode::kF1 + 1},
    {"\x1b[13~", keycode::kF1 + 2},
    {"\x1b[14~", keycode::kF1 + 3},
    {"\x1b[15~", keycode::kF1 + 4},
    {"\x1b[17~", keycode::kF1 + 5},
    {"\x1b[18~", keycode::kF1 + 6},
    {"\x1b[19~", keycode::kF1 + 7},
    {"\x1b[20~", keycode::kF1 + 8},
    {"\x1b[21~", keycode::kF1 + 9},
    {"\x1b[23~", keycode::kF11},
    {"\x1b[24~", keycode::kF12},
    {"\x1b[Z", keycode::kShiftTab},
    {"\x1bO2P", keycode::kF1},
    {"\x1bO5P", keycode::kF1},  // old xterm modified F1
    {"\x1b[E", 0},              // keypad 5: no PC key, dropped
};

// A modified key carries its modifier as a last parameter: ESC [ 1 ; 5 A
// (Ctrl+Up) or ESC [ 3 ; 2 ~ (Shift+Del). The key counts as unmodified.
std::string Unmodified(const std::string& sequence) {
  std::size_t semicolon = sequence.find(';');
  if (semicolon == std::string::npos) return sequence;
  std::string prefix = sequence.substr(0, semicolon);
  char final_byte = sequence.back();
  if (final_byte != '~' && prefix == "\x1b[1") prefix = "\x1b[";
  if (final_byte != '~' && prefix == "\x1bO1") prefix = "\x1bO";
  return prefix + final_byte;
}

bool IsFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParameter(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// How many bytes a UTF-8 character has, from its first byte; 0 for a byte
// that cannot begin one.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string ExtendedKey(char code) { return std::string{'\0', code}; }

void KeyDecoder::Feed(std::uint8_t byte) {
  if (held_.empty()) {
    Start(byte);
  } else if (static_cast<std::uint8_t>(held_[0]) == kEscape) {
    ContinueEscape(byte);
  } else {
    ContinueUtf8(byte);
  }
}

void KeyDecoder::Start(std::uint8_t byte) {
  if (byte == kEscape || Utf8Length(byte) != 0) {
    held_.push_back(static_cast<char>(byte));
  } else if (byte == 0) {
    keys_.push_back(ExtendedKey(3));  // Ctrl+@: the PC gives it as 0 and 3
  } else if (byte == kDelete) {
    keys_.emplace_back(1, static_cast<char>(kBackspace));  // the Backspace key of most terminals
  } else if (byte < 0x80) {
    keys_.emplace_back(1, static_cast<char>(byte));
  }
  // Other bytes above 127 begin no UTF-8 character: dropped.
}

void KeyDecoder::ContinueEscape(std::uint8_t byte) {
  if (held_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      held_.push_back(static_cast<char>(byte));
      return;
    }
    // ESC followed by anything else was ESC pressed on its own.
    keys_.emplace_back(1, static_cast<char>(kEscape));
    held_.clear();
    Start(byte);
    return;
  }
  if (held_ == "\x1b[" && byte == '[') {  // Linux console F1 to F5: ESC [ [ A to E
    held_.push_back(static_cast<char>(byte));
    return;
  }
  if (held_ == "\x1b[[" || IsFinal(byte)) {
    held_.push_back(static_cast<char>(byte));
    FinishEscape();
    return;
  }
  if (IsParameter(byte)) {
    // Past the longest known sequence the bytes are only counted out; the
    // final byte then finds no match and the whole sequence is dropped.
    if (held_.size() < kLongestSequence) held_.push_back(static_cast<char>(byte));
    return;
  }
  // A control byte broke the sequence off: drop what is held.
  held_.clear();
  Start(byte);
}

void KeyDecoder::FinishEscape() {
  std::string sequence = Unmodified(held_);
  held_.clear();
  for (const Sequence& known : kSequences) {
    if (known.bytes == sequence) {
      if (known.code != 0) keys_.push_back(ExtendedKey(known.code));
      return;
    }
  }
  // An unknown sequence is no key: dropped.
}

void KeyDecoder::ContinueUtf8(std::uint8_t byte) {
  if (!IsContinuation(byte)) {
    held_.clear();  // a character cut short is dropped
    Start(byte);
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (held_.size() == Utf8Length(static_cast<std::uint8_t>(held_[0]))) FinishUtf8();
}

void KeyDecoder::FinishUtf8() {
  auto bits = [this](std::size_t i, unsigned mask) {
    return static_cast<char32_t>(static_cast<std::uint8_t>(held_[i]) & mask);
  };
  char32_t code_point = bits(0, 0x7F >> held_.size());
  for (std::size_t i = 1; i < held_.size(); ++i) code_point = (code_point << 6) | bits(i, 0x3F);
  held_.clear();
  if (auto code = Cp437FromCodePoint(code_point)) keys_.emplace_back(1, static_cast<char>(*code));
}

std::string KeyDecoder::TakeKey() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyDecoder::GiveUp() {
  if (held_ == "\x1b" || held_ == "\x1b[" || held_ == "\x1bO") {
    for (char c : held_) keys_.emplace_back(1, c);
  }
  held_.clear();
}

void KeyDecoder::Clear() {
  held_.clear();
  keys_.clear();
}

}  // namespace lumbrix
