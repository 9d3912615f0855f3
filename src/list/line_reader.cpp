/*
 * Cuts the bytes of a source into lines, holding no more than one block and the current line. Next
 * builds the line from single bytes that Get takes out of the block, and Get refills the block
 * when it is used up.
 */
#include "list/line_reader.h"

#include "list/list_error.h"
#include "textio/channel_limits.h"

namespace lumbrix::list {

int LineReader::Get() {
  if (held_ >= 0) {
    const int byte = held_;
    held_ = -1;
    return byte;
  }
  if (ended_) return -1;
  if (at_ == filled_) {
    filled_ = source_(block_.data(), block_.size());
    at_ = 0;
    if (filled_ == 0) {
      ended_ = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(block_[at_++]);
}

bool LineReader::Next(InputLine& line) {
  line.text.clear();
  line.end = LineEnd::kNone;
  line.number = lines_ + 1;
  for (;;) {
    const int byte = Get();
    if (byte < 0) break;
    if (byte == kEndOfFileMark) {
      mark_line_ = line.number;
      // The rest is read to its end, so that data_after_mark_ is settled once Next returns; line
      // ends and further marks do not count as data.
      for (int rest = Get(); rest >= 0; rest = Get()) {
        if (rest != '\r' && rest != '\n' && rest != kEndOfFileMark) data_after_mark_ = true;
      }
      ended_ = true;
      break;
    }
    if (byte == '\n') {
      line.end = LineEnd::kLf;
      break;
    }
    if (byte == '\r') {
      const int next = Get();
      if (next == '\n') {
        line.end = LineEnd::kCrLf;
      } else {
        line.end = LineEnd::kCr;
        // At the end of the input this is -1, which means that nothing is held.
        held_ = next;
      }
      break;
    }
    if (byte == 0) {
      throw ListError(line.number, "holds a NUL byte at column " + std::to_string(line.text.size() + 1) +
                                       ": this is no text file list (binary data?)");
    }
    // Tested before the byte is added, so a line of exactly kLongestLine bytes passes.
    if (line.text.size() == kLongestLine) {
      throw ListError(line.number, "is longer than " + std::to_string(kLongestLine) +
                                       " bytes, the most lumbrix reads as one line: this is no file list a board "
                                       "writes");
    }
    line.text += static_cast<char>(byte);
  }
  // An empty line that has a line end still counts as a line.
  if (line.end == LineEnd::kNone && line.text.empty()) return false;
  ++lines_;
  return true;
}

}  // namespace lumbrix::list
