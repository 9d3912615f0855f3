/*
 * Keeps a grid of character cells and a cursor, both changed one byte at a time. Put either acts
 * on a control code or hands the byte to PutGlyph, which stores it and wraps late through LineEnd.
 * LineEnd is the one place that scrolls, and only MoveCursor can bring the cursor onto the last
 * row from above.
 */
#include "textio/screen.h"

#include <algorithm>
#include <utility>

#include "textio/text_bytes.h"

namespace lumbrix {

namespace {
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;
}  // namespace

// The cell counts use rows_ and columns_ after they are raised to their minimum, which relies on
// those members being declared before the vectors.
Screen::Screen(int rows, int columns)
    : rows_(std::max(rows, 2)),
      columns_(std::max(columns, 1)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), kBlank),
      last_row_written_(static_cast<std::size_t>(columns_), false) {}

std::uint8_t Screen::Cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column - 1)];
}

// A column's mark is never taken back, not even by Clear, which leaves the last row alone.
bool Screen::Holds(int row, int column) const {
  return row < rows_ || last_row_written_[static_cast<std::size_t>(column - 1)];
}

std::uint8_t& Screen::At(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column - 1)];
}

void Screen::Put(std::uint8_t code) {
  switch (code) {
    case kBell: ++bells_; return;
    case kTab: Tab(); return;
    // Each of the two codes ends a line by itself, so a CR LF pair moves down two rows.
    case kLineFeed:
    case kCarriageReturn: LineEnd(); return;
    case kHome: MoveCursor(1, 1); return;
    case kFormFeed: Clear(); return;
    case kCursorRight: CursorRight(); return;
    case kCursorLeft: CursorLeft(); return;
    case kCursorUp: cursor_row_ = std::max(cursor_row_ - 1, 1); return;
    case kCursorDown:
      if (cursor_row_ < window_bottom()) ++cursor_row_;
      return;
    default: PutGlyph(code); return;
  }
}

void Screen::PutGlyph(std::uint8_t code) {
  // A full row moves on only when a further character follows, so a text of
  // exactly one row's width followed by a line end leaves no blank row.
  if (cursor_column_ > columns_) LineEnd();
  At(cursor_row_, cursor_column_) = code;
  if (cursor_row_ == rows_) last_row_written_[static_cast<std::size_t>(cursor_column_ - 1)] = true;
  ++cursor_column_;
}

// Blanks up to the next tab stop, or to the row's end where that comes
// first: on a row narrower than a tab stop the blanks would otherwise wrap
// onto new rows for ever.
void Screen::Tab() {
  // At least one blank is written, even from a tab stop: column 1 goes to 9, and 9 to 17.
  do {
    PutGlyph(kBlank);
  } while ((cursor_column_ - 1) % 8 != 0 && cursor_column_ <= columns_);
}

void Screen::LineEnd() {
  // The comparison includes the last row: with 25 rows, a line end on row 24 or 25 scrolls and
  // leaves the cursor on row 24.
  if (cursor_row_ >= window_bottom()) {
    ScrollWindow();
    cursor_row_ = window_bottom();
  } else {
    ++cursor_row_;
  }
  cursor_column_ = 1;
}

void Screen::ScrollWindow() {
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  const auto window_end = cells_.begin() + width * window_bottom();
  // The ranges overlap, which a forward copy allows because the target begins before the source.
  std::copy(cells_.begin() + width, window_end, cells_.begin());
  BlankRows(window_bottom(), window_bottom());
}

void Screen::BlankRows(int first, int last) {
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  // Both rows are included: row 24 alone at 80 columns fills cells 1840 to 1919.
  std::fill(cells_.begin() + width * (first - 1), cells_.begin() + width * last, kBlank);
}

void Screen::Clear() {
  BlankRows(1, window_bottom());
  MoveCursor(1, 1);
}

void Screen::MoveCursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void Screen::CursorRight() {
  if (cursor_column_ < columns_) {
    // Stepping past the last column wraps but never scrolls; on the window's bottom row the cursor
    // stays put.
    ++cursor_column_;
  } else if (cursor_row_ < window_bottom()) {
    ++cursor_row_;
    cursor_column_ = 1;
  }
}

void Screen::CursorLeft() {
  if (cursor_column_ > 1) {
    --cursor_column_;
  } else if (cursor_row_ > 1) {
    --cursor_row_;
    cursor_column_ = columns_;
  }
}

int Screen::TakeBells() { return std::exchange(bells_, 0); }

std::string Screen::Dump() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) {
    std::string line;
    for (int column = 1; column <= columns_; ++column) line.push_back(static_cast<char>(Cell(row, column)));
    // In a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(static_cast<char>(kBlank)) + 1);
    if (row > 1) text.push_back('\n');
    text += line;
  }
  return text;
}

}  // namespace lumbrix
