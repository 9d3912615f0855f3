#include "textio/key_decoder.h"

#include <string_view>

#include "textio/cp437.h"

namespace lumbrix {

namespace {

constexpr std::uint8_t kEscape = 27;
constexpr std::uint8_t kDelete = 127;
constexpr char kBackspace = 8;
// The modifier parameter of a sequence, less one, is a set of these bits.
constexpr int kAltBit = 2;
constexpr int kMetaBit = 8;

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

// A modifier parameter such as the 3 of ESC [ 1 ; 3 S; 1 (none) when it is
// not a plain number.
int Modifier(std::string_view digits) {
  int value = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9' || value > 1000) return 1;
    value = value * 10 + (digit - '0');
  }
  return digits.empty() ? 1 : value;
}

bool HoldsAlt(int modifier) { return modifier >= 2 && ((modifier - 1) & (kAltBit | kMetaBit)) != 0; }

}  // namespace

void KeyDecoder::Feed(std::uint8_t byte) {
  if (held_size_ == 0) {
    Start(byte);
  } else if (static_cast<std::uint8_t>(held_[0]) != kEscape) {
    ContinueUtf8(byte);
  } else if (held_size_ == 1) {
    AfterEscape(byte);
  } else {
    ContinueSequence(byte);
  }
}

void KeyDecoder::Start(std::uint8_t byte) {
  if (byte == kEscape || Utf8Length(byte) != 0) {
    Hold(byte);
  } else if (byte == 0) {
    Push(Key::Extended(3));  // Ctrl+@: the PC gives it as 0 and 3
  } else if (byte == kDelete) {
    Push(Key::Character(kBackspace));  // the Backspace key of most terminals
  } else if (byte < 0x80) {
    Push(Key::Character(static_cast<char>(byte)));
  }
  // Other bytes above 127 begin no UTF-8 character: dropped.
}

// An ESC is held; when alt_ is set, another ESC came before it.
void KeyDecoder::AfterEscape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    Hold(byte);
    return;
  }
  if (byte == kEscape) {
    // Of three ESCs the first stands alone; two wait for what follows.
    if (alt_) Push(Key::Character(static_cast<char>(kEscape)));
    alt_ = true;
    return;
  }
  if (alt_) Push(Key::Character(static_cast<char>(kEscape)));
  Drop();
  if (Utf8Length(byte) != 0) {
    Hold(byte);
    alt_ = true;  // Alt and a character outside the PC's keys: read and dropped
    return;
  }
  if (Key key = AltKey(byte); !key.none()) Push(key);
}

void KeyDecoder::ContinueSequence(std::uint8_t byte) {
  if (held() == "\x1b[" && byte == '[') {  // Linux console F1 to F5: ESC [ [ A to E
    Hold(byte);
    return;
  }
  if (held() == "\x1b[[" || IsFinal(byte)) {
    Hold(byte);
    FinishSequence();
    return;
  }
  if (IsParameter(byte)) {
    Hold(byte);
    return;
  }
  // A control byte broke the sequence off: drop what is held.
  Drop();
  Start(byte);
}

void KeyDecoder::FinishSequence() {
  const std::string_view sequence = held();
  const bool complete = !overlong_;
  // Take out the modifier: ESC [ 1 ; 3 A and ESC O 3 P are Alt+Up and
  // Alt+F1, ESC [ 3 ; 5 ~ is Ctrl+Del.
  char base[kLongestSequence];
  std::size_t base_size = 0;
  int modifier = 1;
  const char final_byte = sequence.back();
  if (sequence[1] == 'O' && sequence.size() > 3) {
    modifier = Modifier(sequence.substr(2, sequence.size() - 3));
    for (char c : {'\x1b', 'O', final_byte}) base[base_size++] = c;
  } else if (const std::size_t semicolon = sequence.find(';'); sequence[1] == '[' && semicolon != sequence.npos) {
    const std::size_t last = sequence.rfind(';');
    modifier = Modifier(sequence.substr(last + 1, sequence.size() - last - 2));
    std::string_view prefix = sequence.substr(0, semicolon);
    if (final_byte != '~' && prefix == "\x1b[1") prefix = "\x1b[";
    for (char c : prefix) base[base_size++] = c;
    base[base_size++] = final_byte;
  } else {
    for (char c : sequence) base[base_size++] = c;
  }
  const bool alt = alt_ || HoldsAlt(modifier);
  Drop();
  const std::optional<char> code = complete ? SequenceCode(std::string_view(base, base_size)) : std::nullopt;
  // An unknown sequence, and a key the PC lacks, is no key: dropped.
  if (!code || *code == 0) return;
  const char pushed = alt ? AltCode(*code) : *code;
  if (pushed != 0) Push(Key::Extended(pushed));
}

void KeyDecoder::ContinueUtf8(std::uint8_t byte) {
  if (!IsContinuation(byte)) {
    Drop();  // a character cut short is dropped
    Start(byte);
    return;
  }
  Hold(byte);
  if (held_size_ == Utf8Length(static_cast<std::uint8_t>(held_[0]))) FinishUtf8();
}

void KeyDecoder::FinishUtf8() {
  auto bits = [this](std::size_t i, unsigned mask) {
    return static_cast<char32_t>(static_cast<std::uint8_t>(held_[i]) & mask);
  };
  char32_t code_point = bits(0, 0x7F >> held_size_);
  for (std::size_t i = 1; i < held_size_; ++i) code_point = (code_point << 6) | bits(i, 0x3F);
  const bool alt = alt_;
  Drop();
  if (alt) return;
  if (auto code = Cp437FromCodePoint(code_point)) Push(Key::Character(static_cast<char>(*code)));
}

void KeyDecoder::Hold(std::uint8_t byte) {
  // Past the longest known sequence the bytes are only counted out; the
  // sequence then finds no match and is dropped whole.
  if (held_size_ < held_.size()) {
    held_[held_size_++] = static_cast<char>(byte);
  } else {
    overlong_ = true;
  }
}

void KeyDecoder::Drop() {
  held_size_ = 0;
  alt_ = false;
  overlong_ = false;
}

void KeyDecoder::Push(Key key) {
  if (key_count_ == keys_.size()) return;  // more than one byte can yield: never
  keys_[(first_key_ + key_count_) % keys_.size()] = key;
  ++key_count_;
}

std::string KeyDecoder::TakeKey() {
  const Key key = keys_[first_key_];
  first_key_ = (first_key_ + 1) % keys_.size();
  --key_count_;
  return key.Text();
}

void KeyDecoder::GiveUp() {
  const std::string_view sequence = held();
  const bool alt = alt_;
  Drop();
  if (sequence == "\x1b" || sequence == "\x1b[" || sequence == "\x1bO") {
    // The ESC before this one stood alone.
    if (alt) Push(Key::Character(static_cast<char>(kEscape)));
    Push(sequence.size() == 1 ? Key::Character(static_cast<char>(kEscape))
                              : AltKey(static_cast<std::uint8_t>(sequence[1])));
  }
  // Anything longer is a sequence cut short: dropped.
}

void KeyDecoder::Clear() {
  Drop();
  key_count_ = 0;
}

}  // namespace lumbrix
