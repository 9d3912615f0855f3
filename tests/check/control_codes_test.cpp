// Control codes in a listing reach every caller who reads the bulletin, so
// the check names the lines that hold them, numbered as the run's reader
// numbers lines, and tells which of them a draw writes. Both are held here
// to the run itself: its line reader and its walk.
#include "check/control_codes.h"

#include <gtest/gtest.h>

#include <map>

#include "check/draw_simulation.h"
#include "check/listing_table.h"
#include "run/entry.h"
#include "run/text_layer.h"
#include "run/walk_rules.h"
#include "support/fake_platform.h"
#include "support/listing_table_of.h"
#include "support/one_walk.h"
#include "textio/run_error.h"

namespace lumbrix::check {
namespace {

using lumbrix::testing::FakePlatform;

bool HoldsControlCode(std::string_view text) {
  for (char c : text) {
    if (IsControlCode(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// The lines (from 1) with a control code, as the run's own reader gives the lines.
std::vector<bool> ReaderLines(const std::string& listing) {
  FakePlatform fake;
  fake.files.Add("AREA.LST", listing);
  ChannelTable channels(fake.files);
  channels.OpenChannel("AREA.LST", 1, ChannelMode::kInput);
  std::vector<bool> lines;
  for (std::size_t line = 1; !channels.AtEndOfFile(1); ++line) {
    if (HoldsControlCode(channels.ReadLine(1))) {
      lines.resize(line);
      lines[line - 1] = true;
    }
  }
  return lines;
}

std::string Many(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::vector<bool> TalliedLines(const std::string& listing, std::size_t block) {
  ControlCodeTally tally(kLineCap);
  for (std::size_t at = 0; at < listing.size(); at += block) {
    tally.Add(listing.data() + at, std::min(block, listing.size() - at));
  }
  return tally.Take();
}

// --- Which bytes ----------------------------------------------------------

TEST(ControlCodes, TheBytesATerminalActsOnInsideALine) {
  // Tab, the line ends, byte 26 (which ends the data) and byte 0 (which the
  // reader drops) never reach the bulletin as control codes; 128 and up are
  // code page 437 glyphs (155 is the cent sign).
  for (int byte = 0; byte < 256; ++byte) {
    const bool expected = (byte >= 1 && byte <= 8) || byte == 11 || byte == 12 || (byte >= 14 && byte <= 25) ||
                          (byte >= 27 && byte <= 31) || byte == 127;
    EXPECT_EQ(IsControlCode(static_cast<unsigned char>(byte)), expected) << "byte " << byte;
  }
  EXPECT_EQ(ControlCodeName(27), "ESC (byte 27)");
  EXPECT_EQ(ControlCodeName(7), "BEL (byte 7)");
  EXPECT_EQ(ControlCodeName(127), "DEL (byte 127)");
}

// --- Which lines ----------------------------------------------------------

TEST(ControlCodeTally, NumbersLinesAsTheRunsReaderDoes) {
  const std::string cases[] = {
      "A\r\nB \x1b[1m\r\nC\r\n",
      // A carriage return right after a line feed stays in the line.
      "A\n\rB\r\n\x07\r\n",
      // A carriage return alone ends a line; a line feed after one belongs to it.
      "A\r\x1b\rB\r\n\n\x08\r\n",
      "\r\n\r\n\r\n\x7f",
      // Byte 0 between a line feed and a carriage return: the return ends the line.
      std::string("A\n\0\rB\x1b\r\n", 8),
      // Nothing after the end-of-file mark counts.
      "A\r\n\x1b\r\nB\x1a\x1b\r\n\x07\r\n",
      "\x1a\x1b",
      // Tab, byte 0 and high bytes alone: no line.
      std::string("A\tB\r\n\0\x9b\xff\r\n", 9),
      // Long runs, which are searched many bytes at a time.
      Many("FILE.ZIP  plain description\r\n", 9) + "X \x1b\r\n" + Many("B\r\n", 40) + "\x7f",
      Many("A\nB", 30) + "\rC \x07\r\n" + Many("D\r\r\n", 20) + "\x0e",
      Many("E\x1b\r\n\n\r", 20) + Many("\n\r\x1b", 10),
  };
  for (const std::string& listing : cases) {
    const std::vector<bool> expected = ReaderLines(listing);
    for (std::size_t block : {1, 2, 3, 5, 64}) {
      EXPECT_EQ(TalliedLines(listing, block), expected)
          << ::testing::PrintToString(listing) << " in blocks of " << block;
    }
  }
}

// --- Which lines a draw writes ------------------------------------------------

ListingTable TableOf(const std::string& listing) {
  ListingTable table = testing::TableOf(listing);
  table.control_codes = TalliedLines(listing, 64);
  return table;
}

// The bulletin that the run's walk writes for one draw.
std::string Bulletin(const std::string& listing, float picked_line, float skip_offset) {
  const testing::OneWalk walk = testing::WalkOnce(listing, picked_line, skip_offset);
  if (!walk.end) return {};  // recovery: the check counts entries written whole
  return walk.bulletin;
}

TEST(FollowEveryDraw, NamesTheLinesWithControlCodesThatDrawsWrite) {
  const std::string bar = std::string(31, ' ') + "|";
  const std::string cases[] = {
      // An entry and a continuation with codes; an indented line and the
      // title, which no draw writes, too.
      "TITLE \x1b[2J\r\nA.ZIP \x1b[1mhot\r\nB.ZIP plain\r\n" + bar + "bell \x07\r\n  \x1b skipped\r\nC.ZIP\r\nEND\r\n",
      // A continuation that follows two entries' copies.
      "A.ZIP\r\nB.ZIP\r\n" + bar + "\x08 one\r\n" + bar + "\x0c two\r\nC.ZIP\r\nD.ZIP\r\nE\r\n",
      // The last entry's copy runs past the end: recovery, nothing counted.
      "A.ZIP\r\nB.ZIP\r\nC.ZIP \x1b\r\n" + bar + "x\r\n",
  };
  for (const std::string& listing : cases) {
    for (float offset : {0.0f, -1.0f, 1.0f}) {
      ListingTable table = TableOf(listing);
      const float line_count = static_cast<float>(table.lines);
      const DrawFacts facts = FollowEveryDraw(table, line_count, offset);
      // Each line of the run's bulletins that holds a control code, with
      // the draws that wrote it.
      std::map<std::string, std::size_t> written;
      for (std::size_t draw = facts.first; draw <= facts.last; ++draw) {
        const std::string bulletin = Bulletin(listing, static_cast<float>(draw), offset);
        for (std::size_t at = 0, end; (end = bulletin.find("\r\n", at)) != std::string::npos; at = end + 2) {
          const std::string line = bulletin.substr(at, end - at);
          if (HoldsControlCode(line)) ++written[line];
        }
      }
      const std::string what = ::testing::PrintToString(listing) + ", offset " + std::to_string(offset);
      EXPECT_EQ(facts.control_lines, written.size()) << what;
      ASSERT_LE(facts.control_listed.size(), written.size()) << what;
      std::vector<std::string> lines;
      for (std::size_t at = 0, end; (end = listing.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(listing.substr(at, end - at));
      }
      for (const ListedLine& l : facts.control_listed) {
        // The bulletin writes a continuation line with its bar as a blank.
        std::string as_written = lines[l.line - 1];
        if (IsContinuationLine(as_written)) as_written[31] = ' ';
        EXPECT_EQ(l.draws, written[as_written]) << what << ", line " << l.line;
      }
    }
  }
}

}  // namespace
}  // namespace lumbrix::check
