// A small terminal for tests: plays the bytes the program sent to a screen
// terminal and tells what each row shows, as code page 437 text. It knows the
// cursor moves, clears and mode switches the renderer uses, and UTF-8 glyphs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrix::testing {

class VirtualTerminal {
 public:
  explicit VirtualTerminal(std::string_view bytes, int rows = 25, int columns = 80);

  // The row's text (1-based) in code page 437, trailing blanks removed.
  std::string Row(int row) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int bells() const { return bells_; }

 private:
  void Play(std::string_view bytes);
  void Control(std::string_view params, char final_byte);
  void PutCode(unsigned char code);

  int rows_;
  int columns_;
  std::vector<std::string> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
  int bells_ = 0;
};

}  // namespace lumbrix::testing
