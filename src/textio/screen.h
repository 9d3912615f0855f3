// The console screen as data: rows x columns cells of code page 437 bytes,
// the cursor, and the text window of rows 1 to rows - 1 in which text is
// written, scrolled and cleared. The screen's last row never scrolls. The
// model does no I/O; a renderer shows it on a terminal, whatever that
// terminal's size. The console's screen is always 25 x 80; other sizes let
// the tests show the rules on a small grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumbrix {

// The console's screen: the standard text mode.
inline constexpr int kConsoleRows = 25;
inline constexpr int kConsoleColumns = 80;

class Screen {
 public:
  // The console's 25 x 80 screen.
  Screen() : Screen(kConsoleRows, kConsoleColumns) {}
  // At least 2 rows (a text window and the last row) and 1 column; smaller
  // sizes are raised to that.
  Screen(int rows, int columns);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // 1-based. After a character lands in the last column the cursor column is
  // columns + 1 until the next character or line end moves it on.
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  // The code page 437 byte shown at a 1-based cell.
  std::uint8_t Cell(int row, int column) const;
  // True when the model decides what the cell shows: every cell of the text
  // window, and a cell of the last row once a character was written there.
  // Until then the last row shows whatever the terminal showed before.
  bool Holds(int row, int column) const;

  // Writes one console character at the cursor: a glyph, or the effect of
  // the control codes 7, 9, 10, 11, 12, 13 and 28 to 31.
  void Put(std::uint8_t code);
  // Moves to column 1 of the next row, scrolling the text window when the
  // cursor stands on its bottom row or on the screen's last row.
  void LineEnd();
  // Blanks the text window and puts the cursor at row 1, column 1.
  void Clear();
  // Moves the cursor to a cell; the caller has checked the bounds.
  void MoveCursor(int row, int column);

  // How many times the bell sounded since the last call.
  int TakeBells();

  // One text line per row, trailing blanks removed, rows joined by '\n'.
  // Meant for tests: every expectation about the screen becomes one string.
  std::string Dump() const;

 private:
  int window_bottom() const { return rows_ - 1; }
  std::uint8_t& At(int row, int column);
  void PutGlyph(std::uint8_t code);
  void Tab();
  void ScrollWindow();
  void BlankRows(int first, int last);
  void CursorRight();
  void CursorLeft();

  int rows_;
  int columns_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int bells_ = 0;
  std::vector<std::uint8_t> cells_;
  std::vector<bool> last_row_written_;
};

}  // namespace lumbrix
