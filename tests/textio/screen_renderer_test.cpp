#include "textio/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/text_samples.h"
#include "textio/cp437.h"

namespace lumbrix {
namespace {

using ::testing::PrintToString;

constexpr char kOpen[] = "\x1b[?25l\x1b[?7l";
constexpr char kClose[] = "\x1b[?25h";

using testing::PutAll;

// One frame for a terminal of the screen's own size, or of `terminal`.
std::string Render(const Screen& screen, TerminalShadow& shadow, int bells = 0, ScreenSize terminal = {0, 0}) {
  if (terminal.rows == 0) terminal = {screen.rows(), screen.columns()};
  std::string frame;
  RenderFrame(screen, bells, terminal, shadow, frame);
  return frame;
}

// The first frame used to erase the whole display (ESC [ H ESC [ 2 J). It now
// blanks only the text window, row by row and no wider than the model, so
// the last row and anything beyond the model's columns stay as they were.
TEST(RenderFirstFrame, BlanksTheWindowRowByRowAndDrawsWhatIsNotBlank) {
  Screen screen(3, 10);
  PutAll(screen, "Hi\n\xC9\xCD");
  TerminalShadow shadow;
  EXPECT_EQ(Render(screen, shadow), std::string(kOpen) + "\x1b[H\x1b[10XHi\r\n\x1b[10X╔═" + kClose);
  EXPECT_TRUE(shadow.drawn);
}

TEST(RenderFirstFrame, BlankScreenStillBlanksTheWindow) {
  Screen screen(3, 10);
  TerminalShadow shadow;
  EXPECT_EQ(Render(screen, shadow), std::string(kOpen) + "\x1b[H\x1b[10X\r\n\x1b[10X\x1b[H" + kClose);
}

TEST(RenderRepeatedFrame, SendsNothing) {
  Screen screen(25, 80);
  PutAll(screen, "\nWhoops\nOr Something\n");
  TerminalShadow shadow;
  Render(screen, shadow);
  EXPECT_EQ(Render(screen, shadow), "");
  // Writing the same text again over itself changes nothing either.
  screen.MoveCursor(1, 2);
  PutAll(screen, "\nWhoops\nOr Something\n");
  EXPECT_EQ(Render(screen, shadow), "");
}

// Each case starts from a drawn 5 x 20 screen holding `before` and compares
// the frame that shows `after` written on top of it.
struct DiffCase {
  std::string name;
  std::string before;
  std::string after;
  std::string frame;
};

TEST(RenderDifferences, OnlyChangedCellsAndCheapMoves) {
  const DiffCase cases[] = {
      {"one cell, cursor back", "abc\ndef\n", "\x1f\x1f\x1c\x1cX\x0b",
       std::string(kOpen) + "\x1b[4;3HX\x1b[H" + kClose},
      {"cursor only, same row to column 1", "abc", "\r\x1e", "\r"},
      {"cursor only, elsewhere", "", "\x1f\x1f\x1c", "\x1b[3;2H"},
      {"cursor only, right on the row", "abc", "\x1c\x1c\x1c\x1c\x1c", "\x1b[5C"},
      {"cursor only, a little left", "abc", "\x1d\x1d", "\b\b"},
      {"next row from the cursor", "abc", "\nxy", std::string(kOpen) + "\r\nxy" + kClose},
      {"a short gap is written through", "abcdef", "\x0bX\x1c\x1cY", std::string(kOpen) + "\rXbcY" + kClose},
      {"a long gap is skipped", "abcdefghij", "\x0bX\x1c\x1c\x1c\x1c\x1c\x1cY",
       std::string(kOpen) + "\rX\x1b[6CY" + kClose},
      {"glyphs as UTF-8", "", "\x01\xB3\x7F", std::string(kOpen) + "☺│⌂" + kClose},
      {"cleared text is blanked", "abc\nd", "\x0c", std::string(kOpen) + "\x1b[H   \r\n " + "\x1b[H" + kClose},
      {"cursor past the last column shows on it", "", "\x1f" + std::string(20, 'z'),
       std::string(kOpen) + "\r\n" + std::string(20, 'z') + "\x1b[2;20H" + kClose},
  };
  for (const DiffCase& c : cases) {
    Screen screen(5, 20);
    PutAll(screen, c.before);
    TerminalShadow shadow;
    Render(screen, shadow);
    PutAll(screen, c.after);
    EXPECT_EQ(Render(screen, shadow), c.frame)
        << c.name << ": before " << PrintToString(c.before) << ", after " << PrintToString(c.after);
  }
}

TEST(RenderBells, SoundWithoutRedrawing) {
  Screen screen(5, 20);
  TerminalShadow shadow;
  Render(screen, shadow);
  EXPECT_EQ(Render(screen, shadow, 2), "\a\a");
}

// A terminal that understands exactly the bytes the renderer promises to
// send, with autowrap off, and that starts out showing `#` in every cell. A
// frame applied to it must leave it showing the model where the model holds
// the cell, and `#` everywhere else; the renderer's own idea of the cursor
// is not trusted.
class MiniTerminal {
 public:
  static constexpr char kBefore[] = "#";

  MiniTerminal(int rows, int columns) : rows_(rows), columns_(columns), cells_(Filled()) {}

  void Apply(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }
  std::string Cell(int row, int column) const { return cells_[Index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::vector<std::string> Filled() const {
    return std::vector<std::string>(static_cast<std::size_t>(rows_ * columns_), kBefore);
  }
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>((row - 1) * columns_ + column - 1); }

  std::size_t Step(const std::string& bytes, std::size_t i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) return Escape(bytes, i);
    if (byte == '\r')
      column_ = 1;
    else if (byte == '\n') {
      EXPECT_LT(row_, rows_) << "line feed would scroll";
      ++row_;
    } else if (byte == '\b')
      column_ = std::max(column_ - 1, 1);
    else if (byte == '\a') {
    } else {
      EXPECT_GE(byte, 0x20) << "control byte " << int(byte);
      std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      cells_[Index(row_, column_)] = bytes.substr(i, length);
      if (column_ < columns_) ++column_;
      return i + length;
    }
    return i + 1;
  }

  std::size_t Escape(const std::string& bytes, std::size_t i) {
    EXPECT_EQ(bytes[i + 1], '[');
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    std::string params = bytes.substr(i + 2, end - i - 2);
    char final_byte = bytes[end];
    if (!params.empty() && params[0] == '?') return end + 1;  // cursor shape and autowrap
    int first = 0, second = 0;
    std::sscanf(params.c_str(), "%d;%d", &first, &second);
    switch (final_byte) {
      case 'H':
        row_ = std::max(first, 1);
        column_ = std::max(second, 1);
        EXPECT_TRUE(row_ <= rows_ && column_ <= columns_) << "move off the terminal to " << row_ << "," << column_;
        row_ = std::min(row_, rows_);
        column_ = std::min(column_, columns_);
        break;
      case 'X':
        for (int c = column_; c < column_ + std::max(first, 1) && c <= columns_; ++c) cells_[Index(row_, c)] = " ";
        break;
      case 'C': column_ = std::min(column_ + std::max(first, 1), columns_); break;
      default: ADD_FAILURE() << "unexpected sequence " << PrintToString(bytes.substr(i, end - i + 1));
    }
    return end + 1;
  }

  int rows_;
  int columns_;
  std::vector<std::string> cells_;
  int row_ = 1;
  int column_ = 1;
};

// What a terminal of `rows` x `columns` must show at a cell after a frame.
std::string Expected(const Screen& screen, int row, int column) {
  if (row > screen.rows() || column > screen.columns() || !screen.Holds(row, column)) return MiniTerminal::kBefore;
  return std::string(Cp437Glyph(screen.Cell(row, column)));
}

TEST(RenderDifferences, TerminalOfAnySizeAlwaysEndsShowingTheModel) {
  // Random writes, control codes, scrolls and cursor moves (some onto the
  // last row) on a small screen, a frame after each burst, the frames
  // applied to terminals of the screen's size, smaller, larger and mixed.
  const ScreenSize terminals[] = {{6, 12}, {4, 7}, {9, 20}, {3, 20}, {8, 5}, {1, 1}};
  for (const ScreenSize size : terminals) {
    const std::string where = "terminal " + std::to_string(size.rows) + "x" + std::to_string(size.columns);
    std::mt19937 random(20240101);
    const std::string alphabet = "abcXYZ  \t\n\r\x0b\x1c\x1d\x1e\x1f\xC9\xCD\xB3\x01";
    Screen screen(6, 12);
    TerminalShadow shadow;
    MiniTerminal terminal(size.rows, size.columns);
    for (int burst = 0; burst < 400; ++burst) {
      std::string written;
      int length = std::uniform_int_distribution<int>(0, 30)(random);
      for (int k = 0; k < length; ++k) written += alphabet[random() % alphabet.size()];
      if (random() % 10 == 0) written += '\x0c';
      if (random() % 7 == 0) screen.MoveCursor(1 + int(random() % 6), 1 + int(random() % 12));
      PutAll(screen, written);
      terminal.Apply(Render(screen, shadow, 0, size));
      const std::string burst_text = where + ", burst " + std::to_string(burst) + " wrote " + PrintToString(written);
      for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
          ASSERT_EQ(terminal.Cell(row, column), Expected(screen, row, column))
              << burst_text << " cell " << row << "," << column;
        }
      }
      ASSERT_EQ(terminal.row(), std::min(screen.cursor_row(), size.rows)) << burst_text;
      ASSERT_EQ(terminal.column(), std::min({screen.cursor_column(), 12, size.columns})) << burst_text;
    }
  }
}

// --- The console's own screen on terminals of other sizes -----------------

// The rows a terminal of `size` shows after one frame, with the `#` it
// showed before and the blanks kept.
std::vector<std::string> Shown(ScreenSize size, const std::string& frame) {
  MiniTerminal terminal(size.rows, size.columns);
  terminal.Apply(frame);
  std::vector<std::string> rows;
  for (int row = 1; row <= size.rows; ++row) {
    std::string text;
    for (int column = 1; column <= size.columns; ++column) text += terminal.Cell(row, column);
    rows.push_back(text);
  }
  return rows;
}

TEST(RenderConsoleScreen, SmallerTerminalShowsTheTopLeftCellsClipped) {
  Screen screen;
  PutAll(screen, std::string(79, 'a') + "Z\nline two\n");
  for (int row = 3; row <= 20; ++row) PutAll(screen, "row " + std::to_string(row) + "\n");
  TerminalShadow shadow;
  const std::vector<std::string> shown = Shown({12, 40}, Render(screen, shadow, 0, {12, 40}));
  ASSERT_EQ(shown.size(), 12u);
  // The 80-character row is cut at 40, not wrapped onto row 2.
  EXPECT_EQ(shown[0], std::string(40, 'a'));
  EXPECT_EQ(shown[1], "line two" + std::string(32, ' '));
  EXPECT_EQ(shown[11].substr(0, 7), "row 12 ");
}

TEST(RenderConsoleScreen, LargerTerminalIsTouchedOnlyInsideTheModel) {
  Screen screen;
  PutAll(screen, "top left\n");
  screen.MoveCursor(24, 75);
  PutAll(screen, "abcdef");  // fills row 24 to its last cell
  TerminalShadow shadow;
  const std::vector<std::string> shown = Shown({50, 132}, Render(screen, shadow, 0, {50, 132}));
  const std::string beyond(52, '#');
  EXPECT_EQ(shown[0], "top left" + std::string(72, ' ') + beyond);
  EXPECT_EQ(shown[1], std::string(80, ' ') + beyond);
  EXPECT_EQ(shown[23], std::string(74, ' ') + "abcdef" + beyond);
  EXPECT_EQ(shown[24], std::string(132, '#')) << "row 25 is the terminal's own";
  for (int row = 26; row <= 50; ++row) EXPECT_EQ(shown[row - 1], std::string(132, '#')) << "row " << row;
}

TEST(RenderConsoleScreen, LastRowIsDrawnOnlyWhereTheModelWroteIt) {
  Screen screen;
  TerminalShadow shadow;
  const std::string first = Render(screen, shadow, 0, {25, 80});
  EXPECT_EQ(first.find("\x1b[25"), std::string::npos) << PrintToString(first);
  EXPECT_EQ(first.find("\x1b[2J"), std::string::npos) << PrintToString(first);
  screen.MoveCursor(25, 10);
  PutAll(screen, "hi");
  EXPECT_EQ(Render(screen, shadow, 0, {25, 80}), std::string(kOpen) + "\x1b[25;10Hhi" + kClose);
  // Drawn anew, the last row again shows only the cells the model wrote.
  shadow.Forget();
  MiniTerminal terminal(25, 80);
  terminal.Apply(Render(screen, shadow, 0, {25, 80}));
  EXPECT_EQ(terminal.Cell(25, 9), "#");
  EXPECT_EQ(terminal.Cell(25, 10), "h");
  EXPECT_EQ(terminal.Cell(25, 11), "i");
  EXPECT_EQ(terminal.Cell(25, 12), "#");
  EXPECT_EQ(terminal.Cell(24, 80), " ");
}

TEST(RenderConsoleScreen, ResizeDrawsTheWholeModelForTheNewSize) {
  Screen screen;
  PutAll(screen, "Or Something Is Wrong With Your File, Press ESC To Abort, Please.");
  TerminalShadow shadow;
  Render(screen, shadow, 0, {12, 40});
  // Grown: the shown part changed, so everything is drawn again.
  MiniTerminal grown(25, 80);
  grown.Apply(Render(screen, shadow, 0, {25, 80}));
  EXPECT_EQ(grown.Cell(1, 65), ".");
  EXPECT_EQ(grown.Cell(2, 1), " ");
  // Grown past the model, the shown part stays 25 x 80: the console forgets
  // the shadow on a resize, and the frame draws it all again all the same.
  shadow.Forget();
  MiniTerminal larger(30, 100);
  larger.Apply(Render(screen, shadow, 0, {30, 100}));
  EXPECT_EQ(larger.Cell(1, 1), "O");
  EXPECT_EQ(larger.Cell(1, 65), ".");
  EXPECT_EQ(larger.Cell(1, 81), "#");
}

TEST(RenderConsoleScreen, WorstFrameFitsTheReservedRoom) {
  // Every cell a different three-byte glyph from what the terminal shows,
  // the changes spaced to defeat the joining of runs, and a bell per cell.
  Screen screen;
  TerminalShadow shadow;
  Render(screen, shadow, 0, {25, 80});
  for (int row = 1; row <= 25; ++row) {
    screen.MoveCursor(row, 1);
    for (int column = 1; column <= 80; ++column) screen.Put(column % 2 == 0 ? 0xB3 : 0xC9);
    if (row < 24) screen.MoveCursor(row, 1);
  }
  shadow.Forget();
  std::string frame;
  frame.reserve(kMostFrameBytes);
  const std::size_t room = frame.capacity();
  RenderFrame(screen, 25 * 80, {25, 80}, shadow, frame);
  EXPECT_LE(frame.size(), kMostFrameBytes);
  EXPECT_EQ(frame.capacity(), room);
}

}  // namespace
}  // namespace lumbrix
