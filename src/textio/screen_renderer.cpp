// Sequences sent to the terminal, and nothing else:
//   ESC [ H          cursor home        ESC [ 2 J     erase the whole display
//   ESC [ r ; c H    cursor to row r, column c (ESC [ r H for column 1)
//   ESC [ n C        cursor n columns right
//   ESC [ ? 25 l/h   hide / show the cursor
//   ESC [ ? 7 l      autowrap off: a glyph in the last column (even the
//                    screen's last cell) never moves the cursor on or scrolls
//   CR, CR LF, BS    cheap moves to column 1, the next row, one column left
//   BEL              the bell
// Glyphs are sent as UTF-8. The normal screen buffer is used, never the
// alternate one, so the last screen stays readable after the program ends.
#include "textio/screen_renderer.h"

#include <algorithm>

#include "textio/cp437.h"

namespace lumbrix {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kClearAll = "\x1b[H\x1b[2J";
constexpr std::uint8_t kBlank = 32;
// Further left than this, one sequence is shorter than backspaces.
constexpr int kMostBackspaces = 4;

class FrameBuilder {
 public:
  FrameBuilder(const Screen& screen, TerminalShadow& shadow) : screen_(screen), shadow_(shadow) {}

  void ClearTerminal() {
    out_ += kClearAll;
    shadow_.rows = screen_.rows();
    shadow_.columns = screen_.columns();
    shadow_.cells.assign(static_cast<std::size_t>(shadow_.rows) * static_cast<std::size_t>(shadow_.columns), kBlank);
    shadow_.cursor_row = 1;
    shadow_.cursor_column = 1;
    shadow_.drawn = true;
  }

  void DrawRow(int row) {
    int column = NextChanged(row, 1);
    while (column <= screen_.columns()) {
      int end = column;
      // Runs that are close together go out as one, the unchanged cells
      // between them written again, when that is shorter than a move.
      for (int next = NextChanged(row, end + 1); next <= screen_.columns(); next = NextChanged(row, end + 1)) {
        if (GlyphBytes(row, end + 1, next) > Forward(next - end - 1).size()) break;
        end = next;
      }
      MoveTo(row, column);
      for (int c = column; c <= end; ++c) {
        out_ += Cp437Glyph(screen_.Cell(row, c));
        ShadowCell(row, c) = screen_.Cell(row, c);
      }
      // With autowrap off the cursor stays in the last column; not every
      // terminal agrees, so the column counts as unknown there.
      shadow_.cursor_column = end < screen_.columns() ? end + 1 : 0;
      column = NextChanged(row, end + 1);
    }
  }

  void MoveTo(int row, int column) {
    out_ += CheapestMove(row, column);
    shadow_.cursor_row = row;
    shadow_.cursor_column = column;
  }

  void Append(std::string_view bytes) { out_ += bytes; }
  std::string& bytes() { return out_; }

 private:
  std::uint8_t& ShadowCell(int row, int column) {
    return shadow_.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(shadow_.columns) +
                         static_cast<std::size_t>(column - 1)];
  }

  // The first column from `column` on whose cell the terminal shows wrong;
  // columns + 1 when there is none.
  int NextChanged(int row, int column) {
    while (column <= screen_.columns() && ShadowCell(row, column) == screen_.Cell(row, column)) ++column;
    return column;
  }

  std::size_t GlyphBytes(int row, int first, int last_excluded) const {
    std::size_t total = 0;
    for (int c = first; c < last_excluded; ++c) total += Cp437Glyph(screen_.Cell(row, c)).size();
    return total;
  }

  static std::string Forward(int n) { return n == 1 ? "\x1b[C" : "\x1b[" + std::to_string(n) + "C"; }

  static std::string Absolute(int row, int column) {
    if (row == 1 && column == 1) return "\x1b[H";
    if (column == 1) return "\x1b[" + std::to_string(row) + "H";
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }

  std::string CheapestMove(int row, int column) const {
    const int from_row = shadow_.cursor_row;
    const int from_column = shadow_.cursor_column;
    if (row == from_row && column == from_column) return "";
    std::string best = Absolute(row, column);
    auto consider = [&best](std::string move) {
      if (move.size() < best.size()) best = std::move(move);
    };
    if (row == from_row && column == 1) consider("\r");
    if (row == from_row + 1 && column == 1) consider("\r\n");  // never on the last row: no scroll
    if (row == from_row && from_column != 0) {
      if (column > from_column) consider(Forward(column - from_column));
      if (column < from_column && from_column - column <= kMostBackspaces) {
        consider(std::string(static_cast<std::size_t>(from_column - column), '\b'));
      }
    }
    return best;
  }

  const Screen& screen_;
  TerminalShadow& shadow_;
  std::string out_;
};

}  // namespace

std::string RenderFrame(const Screen& screen, int bells, TerminalShadow& shadow) {
  FrameBuilder cells(screen, shadow);
  if (!shadow.drawn || shadow.rows != screen.rows() || shadow.columns != screen.columns()) cells.ClearTerminal();
  for (int row = 1; row <= screen.rows(); ++row) cells.DrawRow(row);

  const bool drew = !cells.bytes().empty();
  std::string frame;
  if (drew) {
    frame += kHideCursor;
    frame += kAutowrapOff;
    frame += cells.bytes();
  }
  frame.append(static_cast<std::size_t>(std::max(bells, 0)), '\a');

  // A cursor past the last column is shown on the last column.
  FrameBuilder cursor(screen, shadow);
  cursor.MoveTo(screen.cursor_row(), std::min(screen.cursor_column(), screen.columns()));
  frame += cursor.bytes();
  if (drew) frame += kShowCursor;
  return frame;
}

}  // namespace lumbrix
