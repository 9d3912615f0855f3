#include "check/control_codes.h"

#include <array>
#include <cstring>
#include <string_view>

#include "textio/channels.h"
#include "textio/line_scan.h"

namespace lumbrix::check {
namespace {

constexpr std::array<std::string_view, 32> kNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS", "GS", "RS", "US"};

constexpr unsigned char kTab = 9;
constexpr unsigned char kDelete = 127;

// A control code or the end-of-file mark: the bytes a tally stops at.
inline bool NeedsALook(unsigned char byte) {
  return (byte > 0 && byte < 32 && byte != kTab && byte != kLineFeed && byte != kCarriageReturn) || byte == kDelete;
}

// Nearly the same, made of comparisons alone so that the compiler tests
// many bytes in one step: a tab or byte 0 passes too, rare in a listing,
// and is then told apart byte by byte.
inline bool MayNeedALook(unsigned char byte) {
  return ((byte < 32) & (byte != kLineFeed) & (byte != kCarriageReturn)) | (byte == kDelete);
}

// The offset of the first byte of the `size` at `bytes` that needs a look, or `size`.
std::size_t FirstToLookAt(const char* bytes, std::size_t size) {
  constexpr std::size_t kChunk = 64;
  std::size_t at = 0;
  for (; at + kChunk <= size; at += kChunk) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < kChunk; ++i) {
      any |= static_cast<unsigned char>(MayNeedALook(static_cast<unsigned char>(bytes[at + i])));
    }
    if (any == 0) continue;
    for (std::size_t i = at; i < at + kChunk; ++i) {
      if (NeedsALook(static_cast<unsigned char>(bytes[i]))) return i;
    }
  }
  for (; at < size; ++at) {
    if (NeedsALook(static_cast<unsigned char>(bytes[at]))) return at;
  }
  return size;
}

}  // namespace

bool IsControlCode(unsigned char byte) { return NeedsALook(byte) && byte != kEndOfFileMark; }

std::string ControlCodeName(unsigned char byte) {
  const std::string_view name = byte < kNames.size() ? kNames[byte] : std::string_view("DEL");
  return std::string(name) + " (byte " + std::to_string(byte) + ")";
}

void ControlCodeTally::Add(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  while (at < size && !ended_) {
    const std::size_t look = at + FirstToLookAt(bytes + at, size - at);
    if (!CountPlainLines(bytes + at, look - at)) {
      for (std::size_t i = at; i < look; ++i) Take(static_cast<unsigned char>(bytes[i]));
    }
    if (look == size) return;
    at = TakeLineWithCode(bytes, look, size);
  }
}

bool ControlCodeTally::CountPlainLines(const char* bytes, std::size_t size) {
  if (size == 0) return true;
  if (after_line_feed_) return false;
  LineEndCounts counts;
  CountLineEnds(bytes, size, line_just_ended_ ? static_cast<char>(kCarriageReturn) : '\0', counts);
  // With no line feed alone, every carriage return ends a line.
  if (counts.feeds != counts.pairs) return false;
  line_ += counts.returns;
  line_just_ended_ = static_cast<unsigned char>(bytes[size - 1]) == kCarriageReturn;
  return true;
}

std::size_t ControlCodeTally::TakeLineWithCode(const char* bytes, std::size_t at, std::size_t size) {
  Take(static_cast<unsigned char>(bytes[at]));
  ++at;
  // The line is marked; what is left of it matters only for where it ends.
  while (at < size && !ended_ && !line_just_ended_) {
    const void* found = std::memchr(bytes + at, kCarriageReturn, size - at);
    const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - bytes) : size;
    if (std::memchr(bytes + at, kEndOfFileMark, end - at) != nullptr) {
      ended_ = true;
      return size;
    }
    if (end > at) after_line_feed_ = static_cast<unsigned char>(bytes[end - 1]) == kLineFeed;
    if (end == size) return size;
    Take(kCarriageReturn);
    at = end + 1;
  }
  return at;
}

void ControlCodeTally::Take(unsigned char byte) {
  if (ended_) return;
  if (line_just_ended_) {
    line_just_ended_ = false;
    if (byte == kLineFeed) return;  // the rest of the line end
  }
  if (byte == kEndOfFileMark) {
    ended_ = true;
  } else if (byte == kCarriageReturn && !after_line_feed_) {
    ++line_;
    line_just_ended_ = true;
  } else {
    after_line_feed_ = byte == kLineFeed;
    if (IsControlCode(byte) && line_ <= most_lines_) {
      if (lines_.size() < line_) lines_.resize(line_);
      lines_[line_ - 1] = true;
    }
  }
}

}  // namespace lumbrix::check
