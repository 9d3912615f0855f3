/*
 * Drives Screen through its public calls and compares the text from Dump and the cursor with
 * expected values. Each test builds its own Screen, so no cells, cursor or bells carry over. Text
 * goes in through PutAll or Put, while MoveCursor sets up positions such as the last row, which
 * sits below the scrolling text window. Rows and columns count from 1, and a full row leaves the
 * cursor one past its last column until something more arrives.
 */
#include "textio/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/text_samples.h"

namespace lumbrix {
namespace {

using ::testing::PrintToString;

using testing::PutAll;

struct ControlCase {
  // A std::string rather than a C string, because one case holds a zero byte and has to give its
  // length explicitly.
  std::string input;
  // Rows come without trailing blanks and are joined by line feeds, so five rows always hold four
  // of them, even when blank.
  std::string dump;  // the text window and the last row of a 5 x 10 screen
  int row;
  // Ranges up to 11 on ten columns: 11 means the row is full and the wrap is still pending.
  int column;
};

TEST(ScreenControlCodes, EffectOnCellsAndCursor) {
  const ControlCase cases[] = {
      // Glyphs, and control codes without an effect shown as glyphs.
      {"ab", "ab\n\n\n\n", 1, 3},
      {"\x01\x06\x08\x0e\x1b", "\x01\x06\x08\x0e\x1b\n\n\n\n", 1, 6},
      {std::string("a\0b", 3), std::string("a\0b\n\n\n\n", 7), 1, 4},
      // 7: bell, no move.
      {"ab\acd", "abcd\n\n\n\n", 1, 5},
      // 10 and 13: line end.
      {"ab\rcd", "ab\ncd\n\n\n", 2, 3},
      {"ab\ncd", "ab\ncd\n\n\n", 2, 3},
      {"a\r\nb", "a\n\nb\n\n", 3, 2},
      // 11: home; 12: clear and home.
      {"abc\ndef\x0bX", "Xbc\ndef\n\n\n", 1, 2},
      {"abc\ndef\x0cX", "X\n\n\n\n", 1, 2},
      // 28: right, wrapping to the next row, never past the window's bottom.
      {"a\x1cX", "a X\n\n\n\n", 1, 4},
      {"0123456789\x1cX", "0123456789\nX\n\n\n", 2, 2},
      {"\n\n\n012345678\x1c\x1c\x1cX", "\n\n\n012345678X\n", 4, 11},
      // 29: left, wrapping to the row above, never past the top row.
      {"ab\x1dX", "aX\n\n\n\n", 1, 3},
      {"\x1dX", "X\n\n\n\n", 1, 2},
      {"a\nb\x1d\x1dX", "a        X\nb\n\n\n", 1, 11},
      // 30 and 31: up and down inside the window.
      {"\x1eX", "X\n\n\n\n", 1, 2},
      {"\x1fX\x1eY", " Y\nX\n\n\n", 1, 3},
      {"\x1f\x1f\x1f\x1f\x1fX", "\n\n\nX\n", 4, 2},
  };
  for (const ControlCase& c : cases) {
    Screen screen(5, 10);
    PutAll(screen, c.input);
    // PrintToString escapes control bytes, which keeps the failing input readable.
    EXPECT_EQ(screen.Dump(), c.dump) << "input " << PrintToString(c.input);
    EXPECT_EQ(screen.cursor_row(), c.row) << "input " << PrintToString(c.input);
    EXPECT_EQ(screen.cursor_column(), c.column) << "input " << PrintToString(c.input);
  }
}

TEST(ScreenControlCodes, BellsAreCountedUntilTaken) {
  Screen screen(5, 10);
  PutAll(screen, "\a\a");
  EXPECT_EQ(screen.TakeBells(), 2);
  // Taking the bells also resets the count, so a second call finds none.
  EXPECT_EQ(screen.TakeBells(), 0);
}

TEST(ScreenControlCodes, CursorUpFromTheLastRowEntersTheWindow) {
  Screen screen(5, 10);
  screen.MoveCursor(5, 3);
  screen.Put(30);
  EXPECT_EQ(screen.cursor_row(), 4);
  EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(ScreenLastColumn, FullRowThenLineEndTakesOneRow) {
  Screen screen(25, 80);
  PutAll(screen, std::string(80, 'x'));
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 81);
  // The cursor still waits on row 1, so this moves to row 2; had the 80th character wrapped at
  // once, a blank row would appear before "next".
  screen.LineEnd();
  PutAll(screen, "next");
  EXPECT_EQ(screen.Dump().substr(0, 86), std::string(80, 'x') + "\nnext\n");
  EXPECT_EQ(screen.cursor_row(), 2);
}

TEST(ScreenLastColumn, NextCharacterMovesOn) {
  Screen screen(25, 80);
  PutAll(screen, std::string(81, 'x'));
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 2);
  EXPECT_EQ(screen.Cell(2, 1), 'x');
}

TEST(ScreenTabs, SpacesUpToTheNextStop) {
  struct Case {
    int from_column;
    int row;
    int column;
  };
  const Case cases[] = {
      {1, 1, 9},   {9, 1, 17},  {8, 1, 9},  {2, 1, 9},
      {73, 1, 81}, {80, 1, 81}, {81, 2, 9},  // a tab is at least one space: past the last column it wraps first
  };
  for (const Case& c : cases) {
    Screen screen(25, 80);
    // Writing n - 1 characters puts the cursor in column n; for 81, the 80 characters leave it on
    // row 1 with the wrap pending.
    PutAll(screen, std::string(static_cast<std::size_t>(c.from_column - 1), 'x'));
    screen.Put(9);
    EXPECT_EQ(screen.cursor_row(), c.row) << "tab from column " << c.from_column;
    EXPECT_EQ(screen.cursor_column(), c.column) << "tab from column " << c.from_column;
  }
  Screen screen(25, 80);
  PutAll(screen, "ab\tc");
  // Columns 3 to 8 become six spaces, and "c" lands on the stop at column 9.
  EXPECT_EQ(screen.Dump().substr(0, 9), "ab      c");
}

TEST(ScreenScrolling, LineEndOnTheWindowBottomScrollsAndKeepsTheLastRow) {
  Screen screen(5, 10);
  screen.MoveCursor(5, 1);
  PutAll(screen, "status");
  screen.MoveCursor(1, 1);
  PutAll(screen, "one\ntwo\nthree\nfour");
  EXPECT_EQ(screen.Dump(), "one\ntwo\nthree\nfour\nstatus");
  // The three line feeds only reached row 4, the window's bottom; this fourth line end is the
  // first to scroll, dropping "one".
  screen.LineEnd();
  EXPECT_EQ(screen.Dump(), "two\nthree\nfour\n\nstatus");
  EXPECT_EQ(screen.cursor_row(), 4);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(ScreenScrolling, LineEndOnTheLastRowScrollsTheWindow) {
  Screen screen(5, 10);
  PutAll(screen, "one\ntwo");
  screen.MoveCursor(5, 1);
  PutAll(screen, "status\n");
  // The window scrolls although its lower rows are blank, and the cursor leaves row 5 for row 4.
  EXPECT_EQ(screen.Dump(), "two\n\n\n\nstatus");
  EXPECT_EQ(screen.cursor_row(), 4);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(ScreenScrolling, WrapOnTheWindowBottomScrolls) {
  Screen screen(5, 10);
  PutAll(screen, "a\nb\nc\n0123456789X");
  // The digits fill row 4, so "X" needs a new row: "a" scrolls off and the status row stays blank.
  EXPECT_EQ(screen.Dump(), "b\nc\n0123456789\nX\n");
}

TEST(ScreenClear, BlanksTheWindowOnly) {
  Screen screen(5, 10);
  screen.MoveCursor(5, 1);
  PutAll(screen, "status");
  screen.MoveCursor(2, 3);
  PutAll(screen, "text");
  screen.Clear();
  EXPECT_EQ(screen.Dump(), "\n\n\n\nstatus");
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
}

}  // namespace
}  // namespace lumbrix
