/*
 * Drives a Console against a fake terminal and judges it by the bytes and frames that the terminal
 * received. With redirected output the text passes through as a stream; on a console it goes into
 * a screen model of 25 x 80, and Flush sends what changed. Keys take the opposite way: typed bytes
 * are decoded into whole keys on a console and handed over singly when input is redirected. The
 * fixtures set the terminal's flags before a test builds its Console. Some tests replay the output
 * on a virtual terminal to see what a user would see.
 */
#include "textio/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/text_samples.h"
#include "support/virtual_terminal.h"
#include "textio/run_error.h"
#include "textio/screen_renderer.h"

namespace lumbrix {
namespace {

using testing::FakeTerminal;
using ::testing::PrintToString;

using testing::Ext;

// A fake terminal that also notes how long each read of the keyboard was
// allowed to wait (-1 for as long as it takes).
class WaitRecordingTerminal : public FakeTerminal {
 public:
  std::vector<long> waits;
  InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) override {
    waits.push_back(wait ? static_cast<long>(wait->count()) : -1);
    return FakeTerminal::ReadInput(wait);
  }
};

struct ConsoleRedirectedOutput : ::testing::Test {
  ConsoleRedirectedOutput() { terminal.output_is_console = false; }
  WaitRecordingTerminal terminal;
};

TEST_F(ConsoleRedirectedOutput, ByteForByteWithLineEndPairs) {
  // The length 13 is given because the text holds a byte 0, at which a plain literal would end.
  // That byte is dropped, a lone carriage return or line feed becomes the pair, and other bytes
  // pass unchanged. Clearing the screen and placing the cursor add nothing to the stream.
  Console console(terminal);
  console.Write(std::string_view("ab\rc\nd\0e\a\f\t\x1b\xC9", 13));
  console.LineEnd();
  console.ClearScreen();
  console.PlaceCursor(1, 2);
  EXPECT_EQ(terminal.output, "");
  console.Flush();
  EXPECT_EQ(terminal.output, "ab\r\nc\r\nde\a\f\t\x1b\xC9\r\n");
  EXPECT_EQ(terminal.writes.size(), 1u);
  console.Flush();
  // The first Flush emptied the buffer, so the second has nothing to send and makes no empty
  // write.
  EXPECT_EQ(terminal.writes.size(), 1u);
}

TEST_F(ConsoleRedirectedOutput, FitCountsCharactersSinceTheLineEnd) {
  struct Case {
    std::string text;
    int used;
  };
  // A tab moves on to the next multiple of 8: "ab\tc" goes from 2 to 8 and then to 9, and a tab
  // after 8 characters goes to 16. Byte 0 takes no cell. The count runs past 80 without wrapping,
  // since a stream has no right edge.
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\t", 8},
      {"ab\tc", 9},
      {"abcdefgh\t", 16},
      {"abcdefg\t", 8},
      {"ab\ncd", 2},
      {"abc\r", 0},
      {std::string("a\0b", 3), 2},
      {std::string(100, 'x'), 100},
  };
  for (const Case& c : cases) {
    Console console(terminal);
    console.Write(c.text);
    EXPECT_EQ(console.CellsUsed(), c.used) << "text " << PrintToString(c.text);
    EXPECT_EQ(console.Columns(), 80) << "text " << PrintToString(c.text);
  }
  Console console(terminal);
  console.Write("abc");
  console.LineEnd();
  EXPECT_EQ(console.CellsUsed(), 0);
}

TEST_F(ConsoleRedirectedOutput, LongOutputIsHandedOnWithoutWaitingForFlush) {
  // The size of the terminal plays no part when output is redirected: the model stays at 25 x 80.
  terminal.size = {50, 132};
  Console console(terminal);
  EXPECT_EQ(console.screen().rows(), 25);
  EXPECT_EQ(console.screen().columns(), 80);
  console.Write(std::string(5000, 'x'));
  EXPECT_EQ(terminal.output.size(), 5000u);
}

// Placing the cursor sends nothing to a redirected output, but a position off the screen still
// fails as it would on a console.
TEST_F(ConsoleRedirectedOutput, PlaceCursorKeepsTheScreenBounds) {
  Console console(terminal);
  EXPECT_NO_THROW(console.PlaceCursor(25, 80));
  EXPECT_THROW(console.PlaceCursor(26, 1), RunError);
}

struct ConsoleOutput : ::testing::Test {
  WaitRecordingTerminal terminal;
};

// The screen used to take the terminal's size; it is now the console's 25 x
// 80 on every terminal, which only decides how much of it is shown.
TEST_F(ConsoleOutput, ScreenIsTheConsolesWhateverTheTerminalsSize) {
  for (ScreenSize size : {ScreenSize{30, 100}, ScreenSize{12, 40}, ScreenSize{0, 0}}) {
    terminal.size = size;
    Console console(terminal);
    EXPECT_EQ(console.screen().rows(), 25) << size.rows << "x" << size.columns;
    EXPECT_EQ(console.Columns(), 80) << size.rows << "x" << size.columns;
    // The last cell is a valid position even where the terminal is too small to show it.
    EXPECT_NO_THROW(console.PlaceCursor(25, 80));
  }
}

// The first frame used to erase the whole display (ESC [ 2 J); it now
// blanks the text window row by row, so the bell follows the last row.
TEST_F(ConsoleOutput, FlushSendsOneFrameAndNothingWhenUnchanged) {
  Console console(terminal);
  console.Write("Hi\a");
  // Write changes the model only; the terminal gets nothing before the Flush.
  EXPECT_EQ(terminal.output, "");
  console.Flush();
  ASSERT_EQ(terminal.writes.size(), 1u);
  EXPECT_EQ(terminal.output.find("\x1b[2J"), std::string::npos);
  // ESC [ H goes to the top left, and ESC [ 80 X blanks 80 cells without moving the cursor, so
  // "Hi" lands at the start of the row just blanked.
  EXPECT_NE(terminal.output.find("\x1b[H\x1b[80XHi\r\n\x1b[80X"), std::string::npos);
  EXPECT_NE(terminal.output.find('\a'), std::string::npos);
  console.Flush();
  EXPECT_EQ(terminal.writes.size(), 1u);
}

TEST_F(ConsoleOutput, CellsUsedIsTheCursorColumn) {
  Console console(terminal);
  console.Write("abc");
  EXPECT_EQ(console.CellsUsed(), 3);
  console.Write(std::string(77, 'x'));
  EXPECT_EQ(console.CellsUsed(), 80);
  console.LineEnd();
  EXPECT_EQ(console.CellsUsed(), 0);
  // Filling the last cell does not wrap yet: after 3 + 77 characters the cursor still belongs to
  // row 1. The line end therefore leads to row 2; an early wrap would leave an empty row in
  // between.
  EXPECT_EQ(console.screen().cursor_row(), 2);
}

TEST_F(ConsoleOutput, PlaceCursorOutsideTheScreenIsError5) {
  struct Case {
    int row;
    int column;
  };
  // Rows and columns count from 1, so 0 is outside just as 26 and 81 are.
  const Case outside[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}};
  for (const Case& c : outside) {
    Console console(terminal);
    try {
      console.PlaceCursor(c.row, c.column);
      ADD_FAILURE() << "no failure at " << c.row << "," << c.column;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), 5) << "at " << c.row << "," << c.column;
    }
  }
  Console console(terminal);
  console.PlaceCursor(25, 80);
  console.Flush();
  EXPECT_EQ(console.screen().cursor_row(), 25);
  EXPECT_EQ(console.screen().cursor_column(), 80);
}

// 3000 characters are more than the 25 * 80 = 2000 cells of the screen, so the first of them would
// scroll away unseen if nothing was sent before the Flush.
TEST_F(ConsoleOutput, ALongWriteIsShownBeforeItEnds) {
  Console console(terminal);
  console.Write(std::string(3000, 'x'));
  EXPECT_FALSE(terminal.writes.empty());
}

TEST_F(ConsoleOutput, BackFromAStopTheScreenIsDrawnAnew) {
  Console console(terminal);
  console.Write("report text");
  console.Flush();
  std::size_t first_frame = terminal.output.size();
  // With nothing changed this Flush sends nothing, which proves that the later output is owed to
  // the lost screen alone.
  console.Flush();
  EXPECT_EQ(terminal.output.size(), first_frame);
  terminal.screen_lost = true;
  console.Flush();
  std::string redraw = terminal.output.substr(first_frame);
  EXPECT_NE(redraw.find("\x1b[H\x1b[80Xreport text"), std::string::npos);  // the window blanked anew
}

TEST_F(ConsoleOutput, AResizeDrawsTheWholeScreenForTheNewSize) {
  terminal.size = {12, 40};
  Console console(terminal);
  console.Write("Or Something Is Wrong With Your File, Press ESC To Abort, Please.");
  console.Flush();
  testing::VirtualTerminal small(terminal.output, 12, 40);
  // The text has 65 characters and the terminal 40 columns: the row is cut at the edge and not
  // wrapped, while the model keeps all of it.
  EXPECT_EQ(small.Row(1), "Or Something Is Wrong With Your File, Pr");
  console.Flush();
  const std::size_t before = terminal.output.size();
  console.Flush();
  EXPECT_EQ(terminal.output.size(), before) << "no resize, nothing sent";

  terminal.size = {25, 80};
  terminal.resized = true;
  console.Flush();
  // Only the bytes sent after the resize are replayed, on an empty terminal, so the full row must
  // come from the redraw itself.
  testing::VirtualTerminal grown(terminal.output.substr(before), 25, 80);
  EXPECT_EQ(grown.Row(1), "Or Something Is Wrong With Your File, Press ESC To Abort, Please.");
  // Larger than the model: all of it drawn again, nothing beyond it.
  terminal.size = {50, 132};
  terminal.resized = true;
  const std::size_t at = terminal.output.size();
  console.Flush();
  const std::string redraw = terminal.output.substr(at);
  EXPECT_NE(redraw.find("\x1b[H\x1b[80XOr Something"), std::string::npos) << PrintToString(redraw);
  EXPECT_EQ(redraw.find("\x1b[25"), std::string::npos) << "row 25 untouched: " << PrintToString(redraw);
}

TEST_F(ConsoleOutput, FramesStayWithinTheRoomReserved) {
  Console console(terminal);
  std::string heavy;
  // Bells, bytes above 127 and line feeds take turns, 2000 of each, to make the frames heavy with
  // more than plain text.
  for (int i = 0; i < 6000; ++i) heavy += (i % 3 == 0 ? "\a" : i % 3 == 1 ? "\xC9" : "\n");
  console.Write(heavy);
  console.Flush();
  // More than one frame must have been sent, or the limit would never have been put to the test.
  ASSERT_GT(terminal.writes.size(), 1u);
  for (const std::string& frame : terminal.writes) EXPECT_LE(frame.size(), kMostFrameBytes);
}

TEST_F(ConsoleOutput, RepeatedRecoveryPassSendsNextToNothing) {
  Console console(terminal);
  console.ClearScreen();
  console.Write("report text");
  console.Flush();
  // Each pass starts on row 1, and its line end leads to row 2, so the same two rows are
  // overwritten with the same text and the cursor ends on row 4. From the second pass on the model
  // is unchanged, and the flush inside PollKey has hardly anything to send.
  auto pass = [&console] {
    console.PlaceCursor(1, 2);
    console.LineEnd();
    console.Write("Whoops... Miscalculated - Re-Calculating!");
    console.LineEnd();
    console.Write("Or Something Is Wrong With Your File, Press ESC To Abort, Please.");
    console.LineEnd();
    return console.PollKey();
  };
  pass();
  // The three rows with their line feeds make 12 + 42 + 66 = 120 characters.
  EXPECT_EQ(console.screen().Dump().substr(0, 120),
            "report text\nWhoops... Miscalculated - Re-Calculating!\n"
            "Or Something Is Wrong With Your File, Press ESC To Abort, Please.\n");
  for (int i = 2; i <= 31; ++i) {
    std::size_t before = terminal.output.size();
    EXPECT_EQ(pass(), "");
    EXPECT_LE(terminal.output.size() - before, 16u) << "pass " << i;
  }
  EXPECT_EQ(console.screen().cursor_row(), 4);
  EXPECT_EQ(console.screen().cursor_column(), 1);
}

struct PollCase {
  std::string typed;
  std::vector<std::string> polls;  // the results of as many polls
};

TEST_F(ConsoleOutput, PollKeyNeverWaitsForAKey) {
  // An ESC with nothing after it is a key in itself, and an unknown sequence is swallowed whole,
  // so the poll goes on to the "x" behind it. ESC ESC O S and ESC [ 1 ; 3 S are two spellings of
  // one key. The UTF-8 pair C3 A9 comes out as the single byte 0x82.
  const PollCase cases[] = {
      {"", {""}},
      {"a", {"a", ""}},
      {"\x1b", {"\x1b", ""}},
      {"\x1bOP", {Ext(59), ""}},
      {"\x1b[11~\x1b[24~", {Ext(59), Ext(134), ""}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {Ext(72), Ext(80), Ext(77), Ext(75), ""}},
      {"\x1b[99~x", {"x", ""}},
      {"\x1b[99~", {""}},
      // ESC [ with nothing after it was ESC and "[" and is now Alt+[.
      {"\x1b[", {Ext(26), ""}},
      {"\x1bx", {Ext(45), ""}},
      {"\x1b\x1b", {"\x1b", "\x1b", ""}},
      {"\x1b\x1bOS\x1b[1;3S", {Ext(107), Ext(107), ""}},
      {"ab\x1b", {"a", "b", "\x1b", ""}},
      {"\xC3\xA9", {"\x82", ""}},
  };
  for (const PollCase& c : cases) {
    // Each case gets a new keyboard, so the waits checked below belong to that case alone.
    WaitRecordingTerminal keyboard;
    keyboard.Type(c.typed);
    Console console(keyboard);
    for (std::size_t i = 0; i < c.polls.size(); ++i) {
      EXPECT_EQ(console.PollKey(), c.polls[i]) << "typed " << PrintToString(c.typed) << ", poll " << i + 1;
    }
    // Only a sequence already begun may wait, and only briefly.
    for (long wait : keyboard.waits) {
      EXPECT_TRUE(wait == 0 || wait == 25) << "typed " << PrintToString(c.typed) << ", wait " << wait;
    }
  }
}

// No Flush is called here: PollKey has to send the pending text itself, or a prompt would stay
// hidden while the program polls for its answer.
TEST_F(ConsoleOutput, PollKeyFlushesFirst) {
  Console console(terminal);
  console.Write("look");
  console.PollKey();
  EXPECT_NE(terminal.output.find("look"), std::string::npos);
}

// A keyboard that is merely silent gives an empty string; one that has ended raises, so that a
// loop of polls cannot go on forever.
TEST_F(ConsoleOutput, KeyboardThatWentAwayEndsInput) {
  terminal.input_ends = true;
  Console console(terminal);
  EXPECT_THROW(console.PollKey(), InputExhausted);
}

TEST_F(ConsoleOutput, DiscardKeysDropsTypedAndDecodedKeys) {
  terminal.Type("\x1b\x1b");
  Console console(terminal);
  EXPECT_EQ(console.PollKey(), "\x1b");  // the second ESC now waits in the decoder
  // Keys now wait in two places, the "z" in the terminal and an ESC in the decoder. If either
  // survived the discard, the last poll would return it.
  terminal.Type("z");
  console.DiscardKeys();
  EXPECT_EQ(terminal.discards, 1);
  EXPECT_EQ(console.PollKey(), "");
}

// The arrow key is three bytes long and must be taken whole: any rest of it would show up in the
// next poll in place of the "x".
TEST_F(ConsoleOutput, WaitForKeyTakesOneWholeKey) {
  terminal.Type("\x1b[Ax");
  Console console(terminal);
  console.Write("Hit any key");
  console.WaitForKey();
  EXPECT_NE(terminal.output.find("Hit any key"), std::string::npos);
  EXPECT_EQ(console.PollKey(), "x");
  // Unlike a poll, the first read has no time limit.
  EXPECT_EQ(terminal.waits.front(), -1);
}

// A keyboard that is resized once while the closing prompt waits.
class ResizedWhileWaiting : public WaitRecordingTerminal {
 public:
  InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) override {
    // Only a read without a limit is interrupted, and only once, so the next one gets the typed
    // key.
    if (!wait && !resized_once) {
      resized_once = true;
      size = {25, 80};
      resized = true;
      return {InputRead::Kind::kNone, 0};
    }
    return WaitRecordingTerminal::ReadInput(wait);
  }
  bool resized_once = false;
};

TEST_F(ConsoleOutput, WaitForKeyDrawsTheScreenAnewOnAResize) {
  ResizedWhileWaiting keyboard;
  keyboard.size = {12, 40};
  keyboard.Type("k");
  Console console(keyboard);
  // The prompt ends at column 71, beyond the 40 columns shown at first; it can be seen in full
  // only if the resize brings a new drawing.
  console.Write(std::string(60, '-') + "Hit any key");
  console.WaitForKey();
  testing::VirtualTerminal shown(keyboard.output, 25, 80);
  EXPECT_EQ(shown.Row(1), std::string(60, '-') + "Hit any key");
  // The "k" has been taken, so the interrupted read was not mistaken for a key.
  EXPECT_TRUE(keyboard.input.empty());
}

TEST_F(ConsoleOutput, WaitForKeyReturnsAtTheInputsEnd) {
  Console console(terminal);
  EXPECT_NO_THROW(console.WaitForKey());
}

struct ConsoleRedirectedInput : ::testing::Test {
  ConsoleRedirectedInput() { terminal.input_is_console = false; }
  WaitRecordingTerminal terminal;
};

// ESC [ A would be one arrow key on a keyboard, but redirected input is not decoded: its three
// bytes come out one poll at a time.
TEST_F(ConsoleRedirectedInput, OneByteAPollThenExhausted) {
  terminal.Type("x\x1b[A");
  Console console(terminal);
  for (std::string expected : {"x", "\x1b", "[", "A"}) EXPECT_EQ(console.PollKey(), expected);
  EXPECT_THROW(console.PollKey(), InputExhausted);
}

TEST_F(ConsoleRedirectedInput, EmptyInputEndsAtTheFirstPoll) {
  Console console(terminal);
  EXPECT_THROW(console.PollKey(), InputExhausted);
  // At the end of input a poll raises, but waiting for a key simply returns, so a closing prompt
  // cannot fail.
  EXPECT_NO_THROW(console.WaitForKey());
}

}  // namespace
}  // namespace lumbrix
