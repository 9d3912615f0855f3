// Control codes in a listing's lines: bytes that a caller's terminal acts
// on instead of showing (ESC starts a sequence that moves the cursor, clears
// the screen or sets the window's title; BEL rings; BS backs up over what
// was written). The bulletin copies an entry's bytes as they stand, so
// every caller who reads it receives them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumbrix::check {

// True for the bytes below 32 that reach the bulletin inside a line, and
// for DEL, 127. Not tab; not byte 0, which the line reader drops; not the
// line ends (a line feed alone is told as a line end) nor byte 26, which
// ends the data. Bytes from 128 up are the code page's glyphs (155 is its
// cent sign), not controls.
bool IsControlCode(unsigned char byte);

// "ESC (byte 27)", "BEL (byte 7)", ...: a control code by its usual name.
std::string ControlCodeName(unsigned char byte);

// The lines that hold a control code ahead of the first end-of-file mark,
// numbered as the run's line reader ends them: at a carriage return that
// does not follow a line feed of the same line, a line feed right after it
// belonging to it. Fed with a file's bytes in order, block by block.
class ControlCodeTally {
 public:
  // Lines past `most_lines` are not kept.
  explicit ControlCodeTally(std::size_t most_lines) : most_lines_(most_lines) {}

  void Add(const char* bytes, std::size_t size);
  // Element `line - 1` is true for each line with a control code, up to
  // the last such line.
  std::vector<bool> Take() { return std::move(lines_); }

 private:
  // Counts the lines of `size` bytes that hold neither a control code nor
  // the mark, many bytes at a time; false when they need the byte-at-a-time
  // rules (a line feed alone), and then nothing is counted.
  bool CountPlainLines(const char* bytes, std::size_t size);
  // Takes the control code or mark at `at` and the rest of its line, up to
  // the line end; gives where the next line begins (or `size`).
  std::size_t TakeLineWithCode(const char* bytes, std::size_t at, std::size_t size);
  // The line rules, one byte at a time.
  void Take(unsigned char byte);

  std::size_t most_lines_;
  std::size_t line_ = 1;          // the line the next byte stands in
  bool after_line_feed_ = false;  // the line's last byte was a line feed
  bool line_just_ended_ = false;  // at a carriage return that ended a line
  bool ended_ = false;            // the end-of-file mark has been met
  std::vector<bool> lines_;
};

}  // namespace lumbrix::check
