#include "textio/channel_readers.h"

#include <optional>

#include "textio/number_parse.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr unsigned char kBlank = 32;
constexpr unsigned char kComma = 44;
constexpr unsigned char kQuote = 34;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

// The bytes of one value. Every byte taken for it counts toward the limit,
// the ones dropped (0, and line feeds in a field) too, so that no read runs
// on without bound through a huge file.
class Collector {
 public:
  explicit Collector(Channel& in) : in_(in) {}

  // Counts a byte just taken and keeps it unless it is 0.
  void Keep(unsigned char byte) {
    Count();
    if (byte != 0) value_.push_back(static_cast<char>(byte));
  }
  // Counts a byte just taken that is not part of the value.
  void Drop() { Count(); }

  std::string& value() { return value_; }

 private:
  void Count() {
    if (count_ == kMaxReadValue) {
      in_.PutBack();  // the read stops before the byte that overflows
      throw RunError(errors::kIllegalFunctionCall);
    }
    ++count_;
  }

  Channel& in_;
  std::string value_;
  std::size_t count_ = 0;
};

// Takes bytes up to and including the first that is not a blank.
std::optional<unsigned char> SkipBlanks(Channel& in) {
  std::optional<unsigned char> byte;
  do {
    byte = in.Take();
  } while (byte == kBlank);
  return byte;
}

std::optional<unsigned char> FirstByteOfField(Channel& in) {
  std::optional<unsigned char> first = SkipBlanks(in);
  if (!first) throw RunError(errors::kInputPastEndOfFile);
  return first;
}

// After a carriage return that ended a field or line: a line feed belongs to it.
void TakeLineEnd(Channel& in) {
  std::optional<unsigned char> byte = in.Take();
  if (byte && *byte != kLineFeed) in.PutBack();
}

// After a closing quote or a blank that ended a number: blanks, then one
// comma or one line end is taken; anything else starts the next read.
void TakeTail(Channel& in) {
  std::optional<unsigned char> byte = SkipBlanks(in);
  if (!byte || *byte == kComma) return;
  if (*byte == kCarriageReturn) {
    TakeLineEnd(in);
  } else {
    in.PutBack();
  }
}

// The opening quote is taken; every byte but 0 up to the closing one is the value.
std::string ReadQuotedField(Channel& in) {
  Collector value(in);
  value.Drop();  // the opening quote counts toward the limit
  while (std::optional<unsigned char> byte = in.Take()) {
    if (*byte == kQuote) {
      TakeTail(in);
      break;
    }
    value.Keep(*byte);
  }
  return std::move(value.value());
}

// Leading tabs and blanks go, then trailing blanks; a value that then opens
// with a quote is what stands between that quote and the next.
std::string TrimField(const std::string& taken) {
  std::size_t start = taken.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (taken[start] == '"') {
    std::size_t close = taken.find('"', start + 1);
    return taken.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
  }
  return taken.substr(start, taken.find_last_not_of(' ') - start + 1);
}

}  // namespace

std::string ReadTextFieldFrom(Channel& in) {
  std::optional<unsigned char> byte = FirstByteOfField(in);
  if (*byte == kQuote) return ReadQuotedField(in);

  Collector value(in);
  bool after_line_feed = false;  // a carriage return right after line feeds does not end the field
  for (; byte; byte = in.Take()) {
    if (*byte == kComma) break;
    if (*byte == kCarriageReturn && !after_line_feed) {
      TakeLineEnd(in);
      break;
    }
    if (*byte == kCarriageReturn || *byte == kLineFeed) {
      value.Drop();
    } else {
      value.Keep(*byte);
    }
    after_line_feed = *byte == kLineFeed;
  }
  return TrimField(value.value());
}

float ReadNumberFieldFrom(Channel& in) {
  std::optional<unsigned char> byte = FirstByteOfField(in);

  Collector value(in);
  bool after_line_feed = false;
  for (; byte; byte = in.Take()) {
    if (*byte == kComma) break;
    if (*byte == kBlank) {
      TakeTail(in);
      break;
    }
    if (*byte == kCarriageReturn && !after_line_feed) {
      TakeLineEnd(in);
      break;
    }
    if (*byte == kCarriageReturn) {
      value.Drop();
    } else {
      value.Keep(*byte);  // line feeds stay: the conversion passes over them
    }
    after_line_feed = *byte == kLineFeed;
  }
  return ConvertNumberField(value.value());
}

std::string ReadLineFrom(Channel& in) {
  std::optional<unsigned char> byte = in.Take();
  if (!byte) throw RunError(errors::kInputPastEndOfFile);

  Collector line(in);
  bool after_line_feed = false;  // a carriage return right after line feeds is kept
  for (; byte; byte = in.Take()) {
    if (*byte == kCarriageReturn && !after_line_feed) {
      TakeLineEnd(in);
      break;
    }
    line.Keep(*byte);
    after_line_feed = *byte == kLineFeed;
  }
  return std::move(line.value());
}

}  // namespace lumbrix
