// Sequences sent to the terminal, and nothing else:
//   ESC [ H          cursor home
//   ESC [ r ; c H    cursor to row r, column c (ESC [ r H for column 1)
//   ESC [ n C        cursor n columns right
//   ESC [ n X        blank n cells from the cursor on, the cursor staying
//   ESC [ ? 25 l/h   hide / show the cursor
//   ESC [ ? 7 l      autowrap off: a glyph in the terminal's last column
//                    never moves the cursor on or scrolls
//   CR, CR LF, BS    cheap moves to column 1, the next row, one column left;
//                    a line feed is sent only from a row above the
//                    terminal's last, so no frame ever scrolls it
//   BEL              the bell
// Glyphs are sent as UTF-8. The normal screen buffer is used, never the
// alternate one, so the last screen stays readable after the program ends.
// The first frame blanks the text window only (rows 1 to 24, columns 1 to
// 80, as far as the terminal reaches): the last row and whatever lies beyond
// the model on a larger terminal stay as they were.
#include "textio/screen_renderer.h"

#include <algorithm>
#include <charconv>

#include "textio/cp437.h"
#include "textio/text_bytes.h"

namespace lumbrix {

namespace {

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
// A cell of the terminal's shadow that holds a blank.
constexpr auto kBlankCell = static_cast<std::int16_t>(kBlank);
// Further left than this, one sequence is shorter than backspaces.
constexpr int kMostBackspaces = 4;

std::size_t Digits(int n) {
  std::size_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

void AppendNumber(std::string& out, int n) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, result.ptr);
}

std::size_t ForwardSize(int n) { return n == 1 ? 3 : 3 + Digits(n); }

void AppendForward(std::string& out, int n) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += 'C';
}

std::size_t AbsoluteSize(int row, int column) {
  if (row == 1 && column == 1) return 3;
  if (column == 1) return 3 + Digits(row);
  return 4 + Digits(row) + Digits(column);
}

void AppendAbsolute(std::string& out, int row, int column) {
  out += "\x1b[";
  if (row != 1 || column != 1) AppendNumber(out, row);
  if (column != 1) {
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

class FrameBuilder {
 public:
  FrameBuilder(const Screen& screen, ScreenSize terminal, TerminalShadow& shadow, std::string& out)
      : screen_(screen), terminal_(terminal), shadow_(shadow), out_(out) {}

  // Everything the terminal shows becomes unknown but the text window, which
  // the frame blanks row by row (BlankRow) just before drawing each row.
  void ForgetAll() {
    const std::size_t window_cells =
        static_cast<std::size_t>(screen_.rows() - 1) * static_cast<std::size_t>(screen_.columns());
    shadow_.cells.assign(static_cast<std::size_t>(screen_.rows()) * static_cast<std::size_t>(screen_.columns()),
                         TerminalShadow::kUnknown);
    std::fill_n(shadow_.cells.begin(), window_cells, kBlankCell);
    shadow_.cursor_row = 0;
    shadow_.cursor_column = 0;
    shadow_.drawn = true;
  }

  // Blanks the shown columns of a row of the text window; the cursor stays.
  void BlankRow(int row) {
    MoveTo(row, 1);
    out_ += "\x1b[";
    AppendNumber(out_, shadow_.shown.columns);
    out_ += 'X';
  }

  void DrawRow(int row) {
    const int columns = shadow_.shown.columns;
    int column = NextChanged(row, 1);
    while (column <= columns) {
      int end = column;
      // Runs that are close together go out as one, the unchanged cells
      // between them written again, when that is shorter than a move. Only
      // cells the model holds are written: a last-row cell it never wrote
      // keeps what the terminal shows.
      for (int next = NextChanged(row, end + 1); next <= columns; next = NextChanged(row, end + 1)) {
        if (!HeldBetween(row, end + 1, next) || GlyphBytes(row, end + 1, next) > ForwardSize(next - end - 1)) break;
        end = next;
      }
      MoveTo(row, column);
      for (int c = column; c <= end; ++c) {
        out_ += Cp437Glyph(screen_.Cell(row, c));
        ShadowCell(row, c) = screen_.Cell(row, c);
      }
      // With autowrap off the cursor stays in the terminal's last column;
      // not every terminal agrees, so the column counts as unknown there.
      shadow_.cursor_column = end < terminal_.columns ? end + 1 : 0;
      column = NextChanged(row, end + 1);
    }
  }

  void MoveTo(int row, int column) {
    AppendCheapestMove(row, column);
    shadow_.cursor_row = row;
    shadow_.cursor_column = column;
  }

 private:
  std::int16_t& ShadowCell(int row, int column) {
    return shadow_.cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(screen_.columns()) +
                         static_cast<std::size_t>(column - 1)];
  }

  bool Changed(int row, int column) {
    return screen_.Holds(row, column) && ShadowCell(row, column) != screen_.Cell(row, column);
  }

  // The first shown column from `column` on whose cell the terminal shows
  // wrong; one past the shown columns when there is none.
  int NextChanged(int row, int column) {
    while (column <= shadow_.shown.columns && !Changed(row, column)) ++column;
    return column;
  }

  bool HeldBetween(int row, int first, int last_excluded) const {
    for (int c = first; c < last_excluded; ++c) {
      if (!screen_.Holds(row, c)) return false;
    }
    return true;
  }

  std::size_t GlyphBytes(int row, int first, int last_excluded) const {
    std::size_t total = 0;
    for (int c = first; c < last_excluded; ++c) total += Cp437Glyph(screen_.Cell(row, c)).size();
    return total;
  }

  void AppendCheapestMove(int row, int column) {
    const int from_row = shadow_.cursor_row;
    const int from_column = shadow_.cursor_column;
    if (row == from_row && column == from_column) return;
    if (from_row == 0) {  // where the cursor stands is not known
      AppendAbsolute(out_, row, column);
      return;
    }
    enum class Move { kAbsolute, kReturn, kNextRow, kForward, kBack } best = Move::kAbsolute;
    std::size_t best_size = AbsoluteSize(row, column);
    auto consider = [&](Move move, std::size_t size) {
      if (size < best_size) {
        best = move;
        best_size = size;
      }
    };
    if (row == from_row && column == 1) consider(Move::kReturn, 1);
    // The target row is shown, so the row left is above the terminal's last.
    if (row == from_row + 1 && column == 1) consider(Move::kNextRow, 2);
    if (row == from_row && from_column != 0) {
      if (column > from_column) consider(Move::kForward, ForwardSize(column - from_column));
      if (column < from_column && from_column - column <= kMostBackspaces) {
        consider(Move::kBack, static_cast<std::size_t>(from_column - column));
      }
    }
    switch (best) {
      case Move::kAbsolute: AppendAbsolute(out_, row, column); break;
      case Move::kReturn: out_ += '\r'; break;
      case Move::kNextRow: out_ += "\r\n"; break;
      case Move::kForward: AppendForward(out_, column - from_column); break;
      case Move::kBack: out_.append(best_size, '\b'); break;
    }
  }

  const Screen& screen_;
  ScreenSize terminal_;
  TerminalShadow& shadow_;
  std::string& out_;
};

}  // namespace

void RenderFrame(const Screen& screen, int bells, ScreenSize terminal, TerminalShadow& shadow, std::string& frame) {
  terminal.rows = std::max(terminal.rows, 1);
  terminal.columns = std::max(terminal.columns, 1);
  const ScreenSize shown{std::min(screen.rows(), terminal.rows), std::min(screen.columns(), terminal.columns)};
  const std::size_t cells = static_cast<std::size_t>(screen.rows()) * static_cast<std::size_t>(screen.columns());
  if (shadow.shown.rows != shown.rows || shadow.shown.columns != shown.columns || shadow.cells.size() != cells) {
    shadow.drawn = false;
  }
  shadow.shown = shown;

  frame.clear();
  frame += kHideCursor;
  frame += kAutowrapOff;
  const std::size_t opening = frame.size();
  FrameBuilder builder(screen, terminal, shadow, frame);
  const bool first = !shadow.drawn;
  if (first) builder.ForgetAll();
  for (int row = 1; row <= shown.rows; ++row) {
    if (first && row < screen.rows()) builder.BlankRow(row);
    builder.DrawRow(row);
  }
  const bool drew = frame.size() > opening;
  if (!drew) frame.clear();

  frame.append(static_cast<std::size_t>(std::max(bells, 0)), '\a');
  // A cursor past the last column is shown on the last column; one outside
  // the shown part, on the nearest shown cell.
  builder.MoveTo(std::min(screen.cursor_row(), shown.rows),
                 std::min({screen.cursor_column(), screen.columns(), shown.columns}));
  if (drew) frame += kShowCursor;
}

}  // namespace lumbrix
