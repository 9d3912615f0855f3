#include "textio/channel_readers.h"

#include <algorithm>
#include <optional>

#include "textio/line_index.h"
#include "textio/line_scan.h"
#include "textio/number_parse.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr unsigned char kComma = 44;
constexpr unsigned char kQuote = 34;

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

namespace {

// Where a skipped line's bytes go.
struct Discard {
  void append(const char*, std::size_t) {}
  void push_back(char) {}
};

// Takes one line, handing every byte of it but 0 to `line`. Works on runs
// of buffered bytes; the byte-at-a-time rules of ReadLine hold exactly:
// the same bytes are taken, the same limit counted, the same failures met
// at the same place.
template <class Line>
void TakeLine(Channel& in, Line& line) {
  std::string_view data = in.Buffered();
  if (data.empty()) throw RunError(errors::kInputPastEndOfFile);

  std::size_t counted = 0;       // bytes collected toward the limit, 0 and line feeds too
  bool after_line_feed = false;  // a carriage return right after line feeds is kept
  for (;;) {
    const char* const begin = data.data();
    const char* const end = begin + data.size();
    const char* at = begin;
    while (at != end) {
      const char* stop = FindLineStop(at, end);
      if (stop != at) {
        const auto run = static_cast<std::size_t>(stop - at);
        if (run > kMaxReadValue - counted) {
          // The read stops before the byte that overflows.
          in.Advance(static_cast<std::size_t>(at - begin) + (kMaxReadValue - counted));
          throw RunError(errors::kIllegalFunctionCall);
        }
        line.append(at, run);
        counted += run;
        after_line_feed = false;
        at = stop;
        if (at == end) break;
      }
      const auto byte = static_cast<unsigned char>(*at);
      if (byte == kEndOfFileMark) {
        // The data ends here: the line is what was taken, and the mark
        // stays for every later read to meet.
        in.Advance(static_cast<std::size_t>(at - begin));
        return;
      }
      if (byte == kCarriageReturn && !after_line_feed) {
        // The line end: a line feed right after it belongs to it.
        if (at + 1 == end) {
          in.Advance(data.size());
          TakeLineEnd(in);
        } else {
          in.Advance(static_cast<std::size_t>(at - begin) + (at[1] == kLineFeed ? 2 : 1));
        }
        return;
      }
      if (counted == kMaxReadValue) {
        in.Advance(static_cast<std::size_t>(at - begin));
        throw RunError(errors::kIllegalFunctionCall);
      }
      ++counted;
      if (byte != 0) line.push_back(static_cast<char>(byte));
      after_line_feed = byte == kLineFeed;
      ++at;
    }
    in.Advance(data.size());
    data = in.Buffered();
    if (data.empty()) return;  // at the end of the data a line needs no line end
  }
}

}  // namespace

std::string ReadLineFrom(Channel& in) {
  std::string line;
  TakeLine(in, line);
  return line;
}

namespace {

// Where a line's bytes go when only its head and length are kept.
struct HeadOnly {
  LineHead& line;
  void append(const char* bytes, std::size_t size) {
    if (line.length < kLineHeadSize) {
      const std::size_t kept = std::min(size, kLineHeadSize - line.length);
      std::copy_n(bytes, kept, line.head.begin() + static_cast<std::ptrdiff_t>(line.length));
    }
    line.length += size;
  }
  void push_back(char byte) {
    if (line.length < kLineHeadSize) line.head[line.length] = byte;
    ++line.length;
  }
};

}  // namespace

LineHead ReadLineHeadFrom(Channel& in) {
  LineHead line;
  HeadOnly sink{line};
  TakeLine(in, sink);
  return line;
}

namespace {

void SkipLineFrom(Channel& in) {
  Discard nothing;
  TakeLine(in, nothing);
}

}  // namespace

std::size_t SkipLinesFrom(Channel& in, std::size_t most, const CountTrail& trail) {
  std::size_t skipped = 0;
  while (skipped < most) {
    if (trail.index != nullptr) trail.index->Offer(trail.lines_before + skipped, in.Point());
    std::string_view data = in.Buffered();
    if (data.empty()) break;
    const std::uint64_t at = in.Offset();
    if (at >= trail.stop_offset) break;
    // The plain lines are counted only up to the stop, which is a line start.
    data = data.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(data.size(), trail.stop_offset - at)));
    std::size_t lines = 0;
    in.Advance(SkipPlainLines(data, most - skipped, lines));
    skipped += lines;
    if (lines == 0) {
      // A line the blocks could not settle: near the buffer's end, near the
      // limit, or with a line feed of its own.
      SkipLineFrom(in);
      ++skipped;
    }
  }
  return skipped;
}

}  // namespace lumbrix
