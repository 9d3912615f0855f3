// The spread of the draws over the entries, on listings followed draw by
// draw: when the draws favour a few entries, right at the thresholds, and
// when SkipOffset is named as the cause.
#include "check/draw_balance.h"

#include <gtest/gtest.h>

#include "check/draw_simulation.h"
#include "support/fake_platform.h"
#include "support/listing_table_of.h"

namespace lumbrix::check {
namespace {

using lumbrix::testing::FakePlatform;

using lumbrix::testing::TableOf;

// `n` entry lines F1.ZIP, F2.ZIP, ... and a closing END line.
std::string Entries(int n) {
  std::string listing;
  for (int i = 1; i <= n; ++i) listing += "F" + std::to_string(i) + ".ZIP  a file\r\n";
  return listing + "END\r\n";
}

// A title, one entry with a description of `lines` lines, another entry, END.
std::string OneLongDescription(int lines) {
  std::string listing = "TITLE\r\nBIG.ZIP  the big one\r\n";
  for (int i = 0; i < lines; ++i) listing += std::string(31, ' ') + "|more of it\r\n";
  return listing + "B.ZIP  small\r\nEND\r\n";
}

bool Names(const Finding& f, std::string_view words) { return f.text.find(words) != std::string::npos; }

TEST(DrawBalance, FavoursFewEntriesOnlyPastTheThresholds) {
  struct Case {
    const char* name;
    std::string listing;
    float skip_offset;
    std::size_t entries, drawable, spotlights, top_line, top_draws;
    bool few_drawable, one_dominates;
  };
  const Case cases[] = {
      // Draws 1 to 200 skip nothing and all write line 1.
      {"SkipOffset -400", Entries(200), -400, 201, 1, 200, 1, 200, true, true},
      // Draws 1 to 150 write line 1, the rest one line each.
      {"SkipOffset -150", Entries(200), -150, 201, 51, 200, 1, 150, false, true},
      // 99 entries and END: SkipOffset 88 leaves lines 90 to 99 drawable,
      // a tenth of the 100 entries; 89 leaves 9.
      {"a tenth drawable", Entries(99), 88, 100, 10, 10, 90, 1, false, false},
      {"less than a tenth", Entries(99), 89, 100, 9, 9, 91, 1, true, false},
      // Draws 1 to 3: A, B, and END, whose copy reads past the end: A has
      // one spotlight of two, a half and no more.
      {"half the spotlights", "TITLE\r\nA.ZIP\r\nB.ZIP\r\nEND\r\n", 0, 4, 2, 2, 2, 1, false, false},
      // Draws that land in the description skip as far again: those that
      // stop at all stop at B (5 of 6) or at BIG.
      {"one long description", OneLongDescription(150), 0, 4, 2, 6, 153, 5, false, true},
      // Two entries, one drawn: an even share would be a half.
      {"two entries", "A.ZIP\r\nB.ZIP\r\n", -5, 2, 1, 1, 1, 1, false, false},
      // Every draw writes an entry of its own.
      {"every draw its own entry", Entries(200), -1, 201, 200, 200, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    ListingTable table = TableOf(c.listing);
    const DrawFacts draws = FollowEveryDraw(table, static_cast<float>(table.lines), c.skip_offset);
    const DrawBalance b = BalanceOf(draws);
    EXPECT_EQ(b.entries, c.entries) << c.name;
    EXPECT_EQ(b.drawable, c.drawable) << c.name;
    EXPECT_EQ(b.spotlights, c.spotlights) << c.name;
    EXPECT_EQ(b.top_line, c.top_line) << c.name;
    EXPECT_EQ(b.top_draws, c.top_draws) << c.name;
    EXPECT_EQ(b.few_drawable, c.few_drawable) << c.name;
    EXPECT_EQ(b.one_dominates, c.one_dominates) << c.name;
  }
}

TEST(DrawBalance, NoDrawThatWritesAnEntryFavoursNothing) {
  for (const std::string listing : {"", "ONLY.ZIP\r\n", " a\r\n b\r\n c\r\n"}) {
    ListingTable table = TableOf(listing);
    const DrawBalance b = BalanceOf(FollowEveryDraw(table, static_cast<float>(table.lines), 0));
    EXPECT_FALSE(b.favours_few()) << ::testing::PrintToString(listing);
  }
}

TEST(AddDrawFindings, NamesSkipOffsetOnlyWhereItIsTheCause) {
  struct Case {
    const char* name;
    std::string listing;
    float skip_offset;
    bool warned, skip_offset_named, spread_at_zero_named, blanks_named;
  };
  const Case cases[] = {
      {"SkipOffset -400", Entries(200), -400, true, true, true, false},
      {"SkipOffset 190", Entries(200), 190, true, true, true, false},
      // Without SkipOffset this listing favours its one drawable entry too;
      // with it, every draw skips nothing and stops at line 1.
      {"a tiny listing", "A.ZIP\r\nB.ZIP\r\n" + std::string(31, ' ') + "|x\r\nEND\r\n", -1000, true, true, false,
       false},
      {"one long description", OneLongDescription(150), 0, true, false, false, true},
      // SkipOffset 2 narrows nothing here, and the description is the cause.
      {"one long description, SkipOffset 2", OneLongDescription(150), 2, true, false, false, true},
      {"every draw its own entry", Entries(200), -1, false, false, false, false},
  };
  for (const Case& c : cases) {
    ListingTable table = TableOf(c.listing);
    const float line_count = static_cast<float>(table.lines);
    DrawFacts draws = FollowEveryDraw(table, line_count, c.skip_offset);
    draws.most_likely.front().text = "NAME.ZIP  text";
    const std::size_t most_drawn = draws.most_likely.front().line;
    AddDrawFindings(table, line_count, c.skip_offset, draws);
    // The note on the time of day always comes, last, and as a note.
    ASSERT_FALSE(draws.findings.empty()) << c.name;
    EXPECT_EQ(draws.findings.back().severity, Severity::kNote) << c.name;
    EXPECT_TRUE(Names(draws.findings.back(), "time of day")) << c.name;
    ASSERT_EQ(draws.findings.size(), c.warned ? 2u : 1u) << c.name;
    if (!c.warned) continue;
    const Finding& warning = draws.findings.front();
    EXPECT_EQ(warning.severity, Severity::kWarning) << c.name;
    EXPECT_TRUE(Names(warning, "line " + std::to_string(most_drawn) + " (NAME.ZIP)")) << c.name << ": " << warning.text;
    EXPECT_EQ(Names(warning, "SkipOffset (line 7 of lumbrix.cfg) is the cause"), c.skip_offset_named)
        << c.name << ": " << warning.text;
    EXPECT_EQ(Names(warning, "With SkipOffset 0,"), c.spread_at_zero_named) << c.name << ": " << warning.text;
    EXPECT_EQ(Names(warning, "lines begin with a blank"), c.blanks_named) << c.name << ": " << warning.text;
  }
}

}  // namespace
}  // namespace lumbrix::check
