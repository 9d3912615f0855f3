#include "textio/text_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "support/fake_platform.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

using testing::FakeClock;
using testing::FakeTerminal;
using testing::MemoryFileSystem;

// One print item as the run writes it: a string or a number, and its ending.
struct Item {
  std::variant<std::string, float> value;
  ItemEnding ending = ItemEnding::Continue;
};

Item Str(std::string text, ItemEnding ending = ItemEnding::Continue) { return {std::move(text), ending}; }
Item Num(float value, ItemEnding ending = ItemEnding::Continue) { return {value, ending}; }

// How a list of items reads in a failure message.
std::string Describe(const std::vector<Item>& items) {
  std::ostringstream out;
  for (const Item& item : items) {
    if (const auto* text = std::get_if<std::string>(&item.value)) {
      out << "Str(\"" << (text->size() > 20 ? text->substr(0, 20) + "...(" + std::to_string(text->size()) + ")" : *text)
          << "\")";
    } else {
      out << "Num(" << std::get<float>(item.value) << ")";
    }
    out << (item.ending == ItemEnding::EndOfLine ? "; " : ", ");
  }
  return out.str();
}

// A real channel table over memory files and a real console over a fake
// terminal, with an output file open on channel 3 and an input file on
// channel 1. Each case of a table gets its own.
struct PrintRig {
  static constexpr int kOut = 3;
  static constexpr int kIn = 1;

  explicit PrintRig(bool output_is_console = true) {
    files.Add("IN.TXT", "line\r\n");
    terminal.output_is_console = output_is_console;
    console.emplace(terminal);
    channels.OpenChannel("OUT.TXT", kOut, ChannelMode::kOutput);
    channels.OpenChannel("IN.TXT", kIn, ChannelMode::kInput);
    output.emplace(channels, *console);
  }

  void Print(const std::vector<Item>& items) {
    for (const Item& item : items) {
      if (const auto* text = std::get_if<std::string>(&item.value)) {
        output->PrintString(*text, item.ending);
      } else {
        output->PrintNumber(std::get<float>(item.value), item.ending);
      }
    }
  }

  // The output file's bytes once the channel has written out its buffer.
  std::string FileBytes() {
    channels.CloseChannel(kOut);
    return files.Content("OUT.TXT");
  }

  // The first `count` rows of the screen, trailing blanks removed.
  std::string TopRows(int count) const {
    std::istringstream dump(console->screen().Dump());
    std::string rows, row;
    for (int i = 0; i < count && std::getline(dump, row); ++i) rows += (i > 0 ? "\n" : "") + row;
    return rows;
  }
  int CursorRow() const { return console->screen().cursor_row(); }
  int CursorColumn() const { return console->screen().cursor_column(); }

  MemoryFileSystem files;
  FakeTerminal terminal;
  ChannelTable channels{files};
  std::optional<Console> console;
  std::optional<TextOutput> output;
};

constexpr int kOut = PrintRig::kOut;
constexpr int kIn = PrintRig::kIn;

// --- Items to a file -------------------------------------------------------

TEST(PrintItem, ToAFileBytesGoOutUnchangedWithCrLf) {
  const std::string long_part(100, 'x');
  struct Case {
    std::vector<Item> items;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {{Str("", ItemEnding::EndOfLine)}, "\r\n"},
      {{Str("X"), Num(5, ItemEnding::EndOfLine)}, "X 5 \r\n"},
      {{Num(-1), Num(0.5f), Str("|", ItemEnding::EndOfLine)}, "-1  .5 |\r\n"},
      // 300 characters in several items stay one line: a file's width is unlimited.
      {{Str(long_part), Str(long_part), Num(12), Str(long_part.substr(4), ItemEnding::EndOfLine)},
       long_part + long_part + " 12 " + long_part.substr(4) + "\r\n"},
      // Control bytes, the end-of-file mark included, reach a disk file as they are.
      {{Str(std::string("a\x1a\t\r\n\x07z", 7), ItemEnding::EndOfLine)}, std::string("a\x1a\t\r\n\x07z\r\n", 9)},
      // Only the first line was selected for the file.
      {{Str("one", ItemEnding::EndOfLine), Str("two", ItemEnding::EndOfLine)}, "one\r\n"},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    rig.output->SelectOutput(kOut);
    rig.Print(c.items);
    EXPECT_EQ(rig.FileBytes(), c.bytes) << Describe(c.items);
  }
}

TEST(PrintItem, EndOfLineMakesTheConsoleTheTargetAgain) {
  PrintRig rig;
  rig.output->SelectOutput(kOut);
  rig.Print({Str("file"), Str(" line", ItemEnding::EndOfLine), Str("screen"), Num(7, ItemEnding::EndOfLine)});
  EXPECT_EQ(rig.FileBytes(), "file line\r\n");
  EXPECT_EQ(rig.TopRows(2), "screen 7\n");
  EXPECT_EQ(rig.CursorRow(), 2);
  EXPECT_EQ(rig.CursorColumn(), 1);
}

TEST(PrintItem, FileReceivesFullBuffersOf512Bytes) {
  PrintRig rig;
  rig.output->SelectOutput(kOut);
  rig.Print({Str(std::string(300, 'a')), Str(std::string(300, 'b'))});
  // 600 bytes so far: one full buffer handed over, the rest still held.
  EXPECT_EQ(std::count(rig.files.log.begin(), rig.files.log.end(), "write OUT.TXT 512"), 1);
  EXPECT_EQ(rig.files.Content("OUT.TXT"), std::string(300, 'a') + std::string(212, 'b'));
  rig.Print({Str("", ItemEnding::EndOfLine)});
  EXPECT_EQ(rig.FileBytes(), std::string(300, 'a') + std::string(300, 'b') + "\r\n");
  EXPECT_EQ(std::count(rig.files.log.begin(), rig.files.log.end(), "write OUT.TXT 90"), 1);
}

// --- The fit rule on the screen ---------------------------------------------

TEST(PrintItem, ConsoleItemThatDoesNotFitStartsANewRow) {
  const std::string hundred(100, 'h');
  struct Case {
    int filler;  // characters already on row 1
    Item item;
    std::string rows;  // the top three rows afterwards, trailing blanks removed
    int row, column;   // the cursor afterwards
  };
  const std::vector<Case> cases = {
      // Cursor in column 78, three cells left: " 123 " moves to row 2.
      {77, Num(123), std::string(77, '.') + "\n 123\n", 2, 6},
      // Column 76, five cells left: it stays and fills the row to column 80.
      {75, Num(123), std::string(75, '.') + " 123\n\n", 1, 81},
      {79, Str("x"), std::string(79, '.') + "x\n\n", 1, 81},
      {79, Str("xy"), std::string(79, '.') + "\nxy\n", 2, 3},
      // A full row: only the empty text fits.
      {80, Str(""), std::string(80, '.') + "\n\n", 1, 81},
      {80, Str("x"), std::string(80, '.') + "\nx\n", 2, 2},
      // Longer than a row: never cut; from column 1 it runs on in place...
      {0, Str(hundred), std::string(80, 'h') + "\n" + std::string(20, 'h') + "\n", 2, 21},
      // ...and from any other column it first starts a new row.
      {1, Str(hundred), ".\n" + std::string(80, 'h') + "\n" + std::string(20, 'h'), 3, 21},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    if (c.filler > 0) rig.Print({Str(std::string(static_cast<std::size_t>(c.filler), '.'))});
    rig.Print({c.item});
    std::string label = std::to_string(c.filler) + " filler, then " + Describe({c.item});
    EXPECT_EQ(rig.TopRows(3), c.rows) << label;
    EXPECT_EQ(rig.CursorRow(), c.row) << label;
    EXPECT_EQ(rig.CursorColumn(), c.column) << label;
  }
}

TEST(PrintItem, EightyCharactersAndALineEndTakeOneRow) {
  PrintRig rig;
  rig.Print({Str(std::string(80, 'a'), ItemEnding::EndOfLine), Str("next", ItemEnding::EndOfLine),
             Str("", ItemEnding::EndOfLine), Str("after")});
  EXPECT_EQ(rig.TopRows(4), std::string(80, 'a') + "\nnext\n\nafter");
  EXPECT_EQ(rig.CursorRow(), 4);
}

// --- Console redirected to standard output ---------------------------------

TEST(PrintItem, RedirectedConsoleWritesBytesWithCrLf) {
  PrintRig rig(/*output_is_console=*/false);
  rig.Print({Str("AB"), Num(7, ItemEnding::EndOfLine), Str("", ItemEnding::EndOfLine), Str(std::string(78, '.')),
             Num(123, ItemEnding::EndOfLine)});
  rig.console->Flush();
  // The fit rule counts the characters written since the last line end.
  EXPECT_EQ(rig.terminal.output, "AB 7 \r\n\r\n" + std::string(78, '.') + "\r\n 123 \r\n");
}

TEST(PrintItem, RedirectedLinePastTheWidthStillFitsTheEmptyText) {
  PrintRig rig(/*output_is_console=*/false);
  rig.Print({Str(std::string(100, '.')), Str(""), Str("", ItemEnding::EndOfLine), Str(std::string(90, '-')),
             Str("x", ItemEnding::EndOfLine)});
  rig.console->Flush();
  EXPECT_EQ(rig.terminal.output, std::string(100, '.') + "\r\n" + std::string(90, '-') + "\r\nx\r\n");
}

// --- Selecting a channel, and failures --------------------------------------

TEST(SelectOutput, RefusesChannelsNotOpenForOutput) {
  struct Case {
    int channel;
    int error;
  };
  const std::vector<Case> cases = {
      {0, errors::kBadFileNameOrNumber},   {-1, errors::kBadFileNameOrNumber},
      {256, errors::kBadFileNameOrNumber}, {7, errors::kBadFileNameOrNumber},  // 7 is not open
      {kIn, errors::kBadFileMode},
  };
  for (const Case& c : cases) {
    PrintRig rig;
    rig.output->SelectOutput(kOut);  // the failed selection ends this one too
    try {
      rig.output->SelectOutput(c.channel);
      ADD_FAILURE() << "SelectOutput(" << c.channel << ") raised nothing";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), c.error) << "SelectOutput(" << c.channel << ")";
    }
    rig.Print({Str("console")});
    EXPECT_EQ(rig.TopRows(1), "console") << "after SelectOutput(" << c.channel << ")";
    EXPECT_EQ(rig.FileBytes(), "") << "after SelectOutput(" << c.channel << ")";
  }
}

TEST(PrintItem, FailedWriteOutMakesTheConsoleTheTargetAgain) {
  PrintRig rig;
  rig.files.FailWrite("OUT.TXT", FileFault::kNoSpace, 100);
  rig.output->SelectOutput(kOut);
  rig.Print({Str(std::string(500, 'a'))});
  try {
    rig.Print({Str(std::string(20, 'b'))});  // fills the buffer: the write-out fails
    FAIL() << "a full medium raised nothing";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), errors::kDiskFull);
  }
  rig.Print({Str("next line", ItemEnding::EndOfLine)});
  EXPECT_EQ(rig.TopRows(1), "next line");
}

TEST(PrintItem, FailedLineEndMakesTheConsoleTheTargetAgain) {
  PrintRig rig;
  rig.files.FailWrite("OUT.TXT", FileFault::kSharingConflict);
  rig.output->SelectOutput(kOut);
  rig.Print({Str(std::string(511, 'a'))});
  try {
    rig.Print({Str("", ItemEnding::EndOfLine)});  // the line end overflows the buffer
    FAIL() << "a refused write raised nothing";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number(), errors::kPermissionDenied);
  }
  rig.Print({Str("shown")});
  EXPECT_EQ(rig.TopRows(1), "shown");
}

}  // namespace
}  // namespace lumbrix
