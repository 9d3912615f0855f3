#include "run/entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "run/run_state.h"
#include "run/text_layer.h"
#include "run/walk_rules.h"
#include "support/fake_platform.h"
#include "support/listing_builder.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

using testing::ContinuationLine;
using testing::EntryLine;
using testing::FakePlatform;

// The walk over a listing in memory, with the bulletin on channel 3.
// Standard output is redirected, so the screen's lines can be read as bytes.
struct RedirectedFakes : FakePlatform {
  RedirectedFakes() { terminal.output_is_console = false; }
};

class WalkTest : public ::testing::Test {
 protected:
  // Runs the walk; gives what reached the bulletin file after the close.
  std::string Walk(const std::string& listing, float picked_line, float skip_offset) {
    fake_.files.Add("AREA.LST", listing);
    text_.channels.OpenChannel("AREA.LST", kWalkChannel, ChannelMode::kInput);
    text_.channels.OpenChannel("OUT.TXT", kBulletinChannel, ChannelMode::kOutput);
    try {
      end_ = ExtractEntry(picked_line, skip_offset, text_.channels, text_.output);
    } catch (const RunError& failure) {
      failure_ = failure.number();
    }
    text_.channels.CloseAllChannels();
    return fake_.files.Content("OUT.TXT");
  }

  RedirectedFakes fake_;
  TextLayer text_{fake_.platform};
  std::optional<WalkEnd> end_;
  int failure_ = 0;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kCredit(kCreditLine);

TEST_F(WalkTest, CopiesTheEntryAndItsContinuationLines) {
  std::string out = Walk(testing::NineLineListing(), 4, 0);
  EXPECT_EQ(end_, WalkEnd::kCreditWritten);
  EXPECT_EQ(out,
            Lines({EntryLine("BLUEWAVE.ZIP   120044 02-11-96", "Offline mail reader"),
                   std::string(32, ' ') + "for the whole family", std::string(32, ' ') + "of message bases", kCredit}));
  // The screen (here standard output) gets the same lines.
  EXPECT_EQ(fake_.terminal.output, "");  // not flushed yet
  text_.console.Flush();
  EXPECT_EQ(fake_.terminal.output, out);
}

TEST_F(WalkTest, TheRuleLineCountsAsAnEntry) {
  EXPECT_EQ(Walk(testing::NineLineListing(), 1, 0), Lines({std::string(60, '-'), kCredit}));
}

TEST_F(WalkTest, ACandidateWithABlankSendsTheWalkOnToTheNextCandidate) {
  // Line 4 begins with a blank; lines 5 to 7 are skipped, line 8 is entry C,
  // line 9 continues it, and the read after it meets the end of the file.
  std::string out = Walk(testing::NineLineListing(), 3, 0);
  EXPECT_EQ(failure_, 62);
  EXPECT_EQ(out, Lines({EntryLine("CALENDAR.ZIP     9120 01-30-96", "Prints calendars"),
                        std::string(32, ' ') + "any year you like"}));
}

TEST_F(WalkTest, ACandidateWithABlankOnTheLastLineEndsWithNothingWritten) {
  EXPECT_EQ(Walk(testing::NineLineListing(), 8, 0), "");
  EXPECT_EQ(end_, WalkEnd::kListingEnded);
}

TEST_F(WalkTest, SkipOffsetShiftsTheSkip) {
  std::string entry_b = EntryLine("BLUEWAVE.ZIP   120044 02-11-96", "Offline mail reader");
  EXPECT_EQ(Walk(testing::NineLineListing(), 2, 2).substr(0, entry_b.size()), entry_b);
}

TEST_F(WalkTest, SkippingPastTheEndFailsBeforeAnythingIsWritten) {
  EXPECT_EQ(Walk(testing::NineLineListing(), 5, 5), "");
  EXPECT_EQ(failure_, 62);
}

TEST_F(WalkTest, ANegativeSkipTargetExaminesConsecutiveLines) {
  std::string listing = Lines({" one", " two", "ENTRY", ContinuationLine("more"), "NEXT"});
  EXPECT_EQ(Walk(listing, 1, -3), Lines({"ENTRY", std::string(32, ' ') + "more", kCredit}));
  EXPECT_EQ(SkipTarget(1, -3), -2);
}

TEST_F(WalkTest, AFractionalSkipTargetSkipsItsWholePart) {
  // 2.5 skips two lines before each candidate: candidates are lines 3 and 6.
  std::string listing = Lines({"a", "b", " c", "d", "e", "F", "g"});
  EXPECT_EQ(Walk(listing, 2, 0.5f), Lines({"F", kCredit}));
}

TEST_F(WalkTest, AnEmptyCandidateIsAnEntry) {
  std::string listing = Lines({"x", "", ContinuationLine("desc"), "y"});
  EXPECT_EQ(Walk(listing, 1, 0), Lines({"", std::string(32, ' ') + "desc", kCredit}));
}

TEST_F(WalkTest, ContinuationNeedsTheBarInColumn32) {
  std::string exactly_32 = std::string(31, ' ') + "|";
  std::string bar_in_31 = std::string(30, ' ') + "|x";
  std::string entry_with_bar = std::string(31, 'E') + "|tail";
  std::string listing = Lines({"skip", entry_with_bar, exactly_32, bar_in_31, "z"});
  // The entry line keeps its bar; a 32-column line continues it; a bar in
  // column 31 ends it and is not written.
  EXPECT_EQ(Walk(listing, 1, 0), Lines({entry_with_bar, std::string(32, ' '), kCredit}));
}

TEST_F(WalkTest, AnEmptyListingEndsAtOnce) {
  EXPECT_EQ(Walk("", 1, 0), "");
  EXPECT_EQ(end_, WalkEnd::kListingEnded);
}

}  // namespace
}  // namespace lumbrix
