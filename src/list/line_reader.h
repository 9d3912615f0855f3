// The input list read line by line in blocks, so that memory stays bounded
// by the longest line: CR LF, LF and CR alone all end a line, a byte 26
// ends the data (as it does for DOS programs and the run), and a NUL byte or
// a line longer than the run could read is refused.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace lumbrix::list {

enum class LineEnd { kCrLf, kLf, kCr, kNone };

struct InputLine {
  std::string text;
  LineEnd end = LineEnd::kNone;
  std::size_t number = 0;  // from 1
};

// Fills up to `size` bytes and gives how many; 0 at the end of the input.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// The longest line read: the most the run itself reads as one line.
inline constexpr std::size_t kLongestLine = 32766;

class LineReader {
 public:
  explicit LineReader(ByteSource source) : source_(std::move(source)) {}

  // The next line, or false at the end of the data. Throws ListError for a
  // NUL byte or a line longer than kLongestLine.
  bool Next(InputLine& line);

  // True when bytes stood after a byte 26; the line it stood in.
  bool DataAfterMark() const { return data_after_mark_; }
  std::size_t MarkLine() const { return mark_line_; }

 private:
  // The next byte, or -1 at the end of the input.
  int Get();

  ByteSource source_;
  std::vector<char> block_ = std::vector<char>(64 * 1024);
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  int held_ = -1;  // a byte read after a CR that was not its LF
  std::size_t lines_ = 0;
  bool data_after_mark_ = false;
  std::size_t mark_line_ = 0;
};

}  // namespace lumbrix::list
