#include "textio/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "textio/cp437.h"

namespace lumbrix {
namespace {

using ::testing::PrintToString;

constexpr char kOpen[] = "\x1b[?25l\x1b[?7l";
constexpr char kClose[] = "\x1b[?25h";

void PutAll(Screen& screen, std::string_view bytes) {
  for (char ch : bytes) screen.Put(static_cast<std::uint8_t>(ch));
}

TEST(RenderFirstFrame, ClearsTheTerminalAndDrawsWhatIsNotBlank) {
  Screen screen(3, 10);
  PutAll(screen, "Hi\n\xC9\xCD");
  TerminalShadow shadow;
  EXPECT_EQ(RenderFrame(screen, 0, shadow), std::string(kOpen) + "\x1b[H\x1b[2J" + "Hi\r\n╔═" + kClose);
  EXPECT_TRUE(shadow.drawn);
}

TEST(RenderFirstFrame, BlankScreenStillClears) {
  Screen screen(3, 10);
  TerminalShadow shadow;
  EXPECT_EQ(RenderFrame(screen, 0, shadow), std::string(kOpen) + "\x1b[H\x1b[2J" + kClose);
}

TEST(RenderRepeatedFrame, SendsNothing) {
  Screen screen(25, 80);
  PutAll(screen, "\nWhoops\nOr Something\n");
  TerminalShadow shadow;
  RenderFrame(screen, 0, shadow);
  EXPECT_EQ(RenderFrame(screen, 0, shadow), "");
  // Writing the same text again over itself changes nothing either.
  screen.MoveCursor(1, 2);
  PutAll(screen, "\nWhoops\nOr Something\n");
  EXPECT_EQ(RenderFrame(screen, 0, shadow), "");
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
    RenderFrame(screen, 0, shadow);
    PutAll(screen, c.after);
    EXPECT_EQ(RenderFrame(screen, 0, shadow), c.frame)
        << c.name << ": before " << PrintToString(c.before) << ", after " << PrintToString(c.after);
  }
}

TEST(RenderBells, SoundWithoutRedrawing) {
  Screen screen(5, 20);
  TerminalShadow shadow;
  RenderFrame(screen, 0, shadow);
  EXPECT_EQ(RenderFrame(screen, 2, shadow), "\a\a");
}

// A terminal that understands exactly the bytes the renderer promises to
// send, with autowrap off. A frame applied to it must leave it showing the
// model; the renderer's own idea of the cursor is not trusted.
class MiniTerminal {
 public:
  MiniTerminal(int rows, int columns) : rows_(rows), columns_(columns), cells_(Blank()) {}

  void Apply(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }
  std::string Cell(int row, int column) const { return cells_[Index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  std::vector<std::string> Blank() const {
    return std::vector<std::string>(static_cast<std::size_t>(rows_ * columns_), " ");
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
        break;
      case 'J':
        EXPECT_EQ(first, 2);
        cells_ = Blank();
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

TEST(RenderDifferences, TerminalAlwaysEndsShowingTheModel) {
  // Random writes, control codes, scrolls and cursor moves on a small screen,
  // a frame after each burst, the frames applied to a terminal.
  std::mt19937 random(20240101);
  const std::string alphabet = "abcXYZ  \t\n\r\x0b\x1c\x1d\x1e\x1f\xC9\xCD\xB3\x01";
  Screen screen(6, 12);
  TerminalShadow shadow;
  MiniTerminal terminal(6, 12);
  for (int burst = 0; burst < 400; ++burst) {
    std::string written;
    int length = std::uniform_int_distribution<int>(0, 30)(random);
    for (int k = 0; k < length; ++k) written += alphabet[random() % alphabet.size()];
    if (random() % 10 == 0) written += '\x0c';
    if (random() % 7 == 0) screen.MoveCursor(1 + int(random() % 6), 1 + int(random() % 12));
    PutAll(screen, written);
    terminal.Apply(RenderFrame(screen, 0, shadow));
    for (int row = 1; row <= 6; ++row) {
      for (int column = 1; column <= 12; ++column) {
        ASSERT_EQ(terminal.Cell(row, column), Cp437Glyph(screen.Cell(row, column)))
            << "burst " << burst << " wrote " << PrintToString(written) << " cell " << row << "," << column;
      }
    }
    ASSERT_EQ(terminal.row(), screen.cursor_row()) << "burst " << burst << " wrote " << PrintToString(written);
    ASSERT_EQ(terminal.column(), std::min(screen.cursor_column(), 12))
        << "burst " << burst << " wrote " << PrintToString(written);
  }
}

}  // namespace
}  // namespace lumbrix
