// The check follows every draw on a table of lines instead of the file. It
// is right only if it ends every walk where the run's own walk ends: these
// tests hold the two side by side, draw by draw, on listings made to trip
// the walk's rules.
#include "check/draw_simulation.h"

#include <gtest/gtest.h>

#include <random>

#include "run/entry.h"
#include "run/run_state.h"
#include "run/text_layer.h"
#include "run/walk_rules.h"
#include "support/fake_platform.h"
#include "support/listing_table_of.h"
#include "support/one_walk.h"
#include "textio/run_error.h"

namespace lumbrix::check {
namespace {

using lumbrix::testing::FakePlatform;

struct RunWalk {
  WalkOutcome outcome;
  std::string first_line_written;  // the entry line, when one was written
};

// The run's own walk for one draw, on the listing in memory.
RunWalk RealWalk(const std::string& listing, float picked_line, float skip_offset) {
  const testing::OneWalk one = testing::WalkOnce(listing, picked_line, skip_offset);
  RunWalk walk{WalkOutcome::kEntry, {}};
  if (one.end) {
    walk.outcome = *one.end == WalkEnd::kListingEnded ? WalkOutcome::kHeaderOnly : WalkOutcome::kEntry;
  } else {
    EXPECT_EQ(one.failure, errors::kInputPastEndOfFile);
    walk.outcome = WalkOutcome::kPastEndInSkip;  // where exactly is not told apart here
  }
  const std::string& out = one.bulletin;
  const std::size_t end = out.find("\r\n");
  if (end != std::string::npos) walk.first_line_written = out.substr(0, end);
  if (walk.outcome == WalkOutcome::kPastEndInSkip && !out.empty()) walk.outcome = WalkOutcome::kPastEndInCopy;
  return walk;
}

using testing::TableOf;

// The listing's lines as the run's reader gives them.
std::vector<std::string> LinesOf(const std::string& listing) {
  FakePlatform fake;
  fake.files.Add("AREA.LST", listing);
  ChannelTable channels(fake.files);
  channels.OpenChannel("AREA.LST", 1, ChannelMode::kInput);
  std::vector<std::string> lines;
  while (!channels.AtEndOfFile(1)) lines.push_back(channels.ReadLine(1));
  return lines;
}

void ExpectSameWalks(const std::string& listing, float skip_offset) {
  ListingTable table = TableOf(listing);
  const std::vector<std::string> lines = LinesOf(listing);
  ASSERT_EQ(table.lines, lines.size());
  const std::size_t count = table.lines;
  const std::size_t last_draw = count >= 2 ? count - 1 : 1;
  for (std::size_t draw = 1; draw <= last_draw; ++draw) {
    const float picked = static_cast<float>(draw);
    const Walk walk = FollowWalk(table, SkipCount(SkipTarget(picked, skip_offset)));
    const RunWalk real = RealWalk(listing, picked, skip_offset);
    const bool into_recovery =
        walk.outcome == WalkOutcome::kPastEndInSkip || walk.outcome == WalkOutcome::kPastEndAtCandidate;
    const WalkOutcome seen = into_recovery ? WalkOutcome::kPastEndInSkip : walk.outcome;
    ASSERT_EQ(seen, real.outcome) << "draw " << draw << ", offset " << skip_offset << ", listing "
                                  << ::testing::PrintToString(listing);
    if (walk.outcome == WalkOutcome::kEntry || walk.outcome == WalkOutcome::kPastEndInCopy) {
      ASSERT_EQ(lines[walk.entry_line == 0 ? 0 : walk.entry_line - 1], real.first_line_written)
          << "draw " << draw << ", offset " << skip_offset << ", listing " << ::testing::PrintToString(listing);
    }
  }
}

std::string Bar(std::string_view head) {
  std::string line(head);
  line.resize(31, ' ');
  return line + "|more";
}

TEST(FollowWalk, EndsEveryDrawWhereTheRunsWalkEnds) {
  const std::string cases[] = {
      // An entry, its continuations, and a trailer that begins with a blank.
      "TITLE\r\n----\r\nA.ZIP one\r\n" + Bar(" ") + "\r\nB.ZIP two\r\n" + Bar(" ") + "\r\n" + Bar(" ") +
          "\r\nC.ZIP three\r\n" + Bar(" ") + "\r\n trailer\r\n",
      // The last entry's continuation is the last line: its copy runs past the end.
      "A.ZIP\r\n" + Bar(" ") + "\r\nB.ZIP\r\n" + Bar(" ") + "\r\n",
      // Empty lines are entries; a line with a bar that begins with a letter too.
      "\r\n\r\n" + Bar("X") + "\r\n" + Bar(" ") + "\r\n\r\n",
      // Every line begins with a blank.
      " a\r\n b\r\n c\r\n d\r\n e\r\n",
      // A line feed alone joins lines; a carriage return alone ends one.
      "A.ZIP\nstill A\r\nB.ZIP\rC.ZIP\r\n" + Bar(" ") + "\n" + Bar(" ") + "\r\nD\r\n",
      // Byte 0 is never part of a line: here it hides a leading blank and a bar.
      std::string("\0 A\r\nB\r\n", 8) + std::string(31, ' ') + std::string("\0|x\r\nC\r\n", 8),
      // An end-of-file mark hides what follows.
      "A\r\n B\r\nC\r\n\x1a D\r\nE\r\n",
      // No line end after the last line.
      "A\r\n" + Bar(" ") + "\r\nB",
      // One line, and no line at all.
      "ONLY\r\n",
      "",
  };
  const float offsets[] = {0, 1, 2, -1, -3, 0.5f, 2.75f, -0.5f, 100};
  for (const std::string& listing : cases) {
    for (float offset : offsets) ExpectSameWalks(listing, offset);
  }
}

TEST(FollowWalk, AgreesWithTheRunOnRandomListings) {
  std::mt19937 random(1996);
  const std::string kinds[] = {"FILE.ZIP  desc", " indented", "", Bar(" "), Bar("Z"), "----------", " "};
  for (int round = 0; round < 200; ++round) {
    std::string listing;
    const int lines = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < lines; ++i) {
      listing += kinds[std::uniform_int_distribution<std::size_t>(0, std::size(kinds) - 1)(random)];
      const int end = std::uniform_int_distribution<int>(0, 9)(random);
      listing += end == 0 ? "\r" : "\r\n";
    }
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0 && !listing.empty()) listing.pop_back();
    const float offset = static_cast<float>(std::uniform_int_distribution<int>(-6, 12)(random)) / 2.0f;
    ExpectSameWalks(listing, offset);
  }
}

TEST(FollowEveryDraw, CountsEachEndAndTheEntriesWritten) {
  // Nine lines: title, rule, A + 1, B + 2, C + 1. Draws 1 to 8.
  const std::string listing = "TITLE LINE\r\n------\r\nA.ZIP\r\n" + Bar(" ") + "\r\nB.ZIP\r\n" + Bar(" ") + "\r\n" +
                              Bar(" ") + "\r\nC.ZIP\r\n" + Bar(" ") + "\r\n";
  ListingTable table = TableOf(listing);
  const DrawFacts facts = FollowEveryDraw(table, 9, 0);
  EXPECT_EQ(facts.total, 8u);
  // 1: the rule line. 2: A. 3: candidate 4 is a continuation, then line 8 is
  // C, whose copy reads past the end. 4: B. 5, 6: continuations, then the
  // skip runs off. 7: C, copy past the end. 8: candidate 9, then the end at the top.
  EXPECT_EQ(facts.entry, 3u);
  EXPECT_EQ(facts.blank_or_rule, 1u);
  EXPECT_EQ(facts.past_end_in_copy, 2u);
  EXPECT_EQ(facts.past_end_in_skip, 2u);
  EXPECT_EQ(facts.header_only, 1u);
  EXPECT_EQ(facts.failing, (std::vector<std::size_t>{3, 5, 6, 7, 8}));
  // Entries: TITLE LINE, A, B, C; the title and C are never written.
  EXPECT_EQ(facts.file_entries, 4u);
  EXPECT_EQ(facts.unreachable, 2u);
  ASSERT_EQ(facts.unreachable_lines.size(), 2u);
  EXPECT_EQ(facts.unreachable_lines[0].line, 1u);
  EXPECT_EQ(facts.unreachable_lines[1].line, 8u);
  ASSERT_EQ(facts.most_likely.size(), 2u);
  EXPECT_EQ(facts.most_likely[0].line, 3u);
  EXPECT_EQ(facts.most_likely[0].draws, 1u);
}

TEST(FollowEveryDraw, DrawsThatShareASkipShareTheirWalkAndTheirEntry) {
  // Offset -40: every draw below 41 skips nothing, so all 49 draws but the
  // last nine land on line 1, far more than the counter in a line's byte holds.
  std::string listing;
  for (int i = 0; i < 50; ++i) listing += "F" + std::to_string(i) + ".ZIP\r\n";
  ListingTable table = TableOf(listing);
  const DrawFacts facts = FollowEveryDraw(table, 50, -40);
  EXPECT_EQ(facts.entry, 49u);
  ASSERT_FALSE(facts.most_likely.empty());
  EXPECT_EQ(facts.most_likely[0].line, 1u);
  EXPECT_EQ(facts.most_likely[0].draws, 40u);
}

}  // namespace
}  // namespace lumbrix::check
