#include "list/listing_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix::list {
namespace {

// The lines joined with "/" so that each expectation is one string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += '/';
    text += line;
  }
  return text;
}

TEST(WrapWords, BreaksAtBlanksWithinTheRoom) {
  struct Case {
    std::string text;
    std::size_t room;
    std::string lines;
  };
  const std::vector<Case> cases = {
      {"", 10, ""},
      {"   ", 10, ""},
      {"one two", 7, "one two"},                    // exactly the room
      {"one two", 6, "one/two"},                    // one short
      {"one   two  three", 9, "one two/three"},     // runs of blanks become one
      {"a verylongword b", 5, "a/verylongword/b"},  // wider than the room: whole, on its own line
      {"verylongword", 4, "verylongword"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\", room " + std::to_string(c.room));
    EXPECT_EQ(Joined(WrapWords(c.text, c.room)), c.lines);
  }
}

TEST(LayOutEntry, FieldsStandInTheirColumns) {
  struct Case {
    ListEntry entry;
    std::string lines;
  };
  const std::string bar = std::string(31, ' ') + "|";
  const std::vector<Case> cases = {
      // The example's own entry line.
      {{"ANSIVIEW.ZIP", "31744", "01-12-96", {"ANSI and ASCII art viewer for sysops."}},
       "ANSIVIEW.ZIP   31744  01-12-96  ANSI and ASCII art viewer for sysops."},
      // Nothing after the name: no blanks after it either.
      {{"NOTES.DOC", "", "", {}}, "NOTES.DOC"},
      {{"NOTES.DOC", "512", "", {}}, "NOTES.DOC        512"},
      // A date without a size, a description without either.
      {{"A.ZIP", "", "03-05-96", {"text"}}, "A.ZIP                 03-05-96  text"},
      {{"A.ZIP", "", "", {"text"}}, "A.ZIP                           text"},
      // A name of 12 and a size of 8 meet with no blank: one goes between.
      {{"ABCDEFGH.ZIP", "12345678", "", {}}, "ABCDEFGH.ZIP 12345678"},
      {{"life-in-c.tar.gz", "45120", "07-19-22", {"Life"}}, "life-in-c.tar.gz 45120 07-19-22 Life"},
      // Further lines are continuation lines; an empty one keeps its bar.
      {{"A.ZIP", "", "", {"one", "", "two"}}, "A.ZIP                           one/" + bar + "/" + bar + "two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entry " + c.entry.name);
    EXPECT_EQ(Joined(LayOutEntry(c.entry).lines), c.lines);
  }
}

TEST(LayOutEntry, WrapsToEightyColumns) {
  const ListEntry entry{"WRAPS.ZIP",
                        "2048",
                        "01-03-94",
                        {"This description runs on past the eightieth column, so it is broken at a blank"}};
  const EntryLines laid_out = LayOutEntry(entry);
  EXPECT_TRUE(laid_out.wrapped);
  ASSERT_EQ(laid_out.lines.size(), 2u);
  EXPECT_EQ(laid_out.lines[0], "WRAPS.ZIP       2048  01-03-94  This description runs on past the eightieth");
  EXPECT_EQ(laid_out.lines[1], std::string(31, ' ') + "|column, so it is broken at a blank");
  for (const std::string& line : laid_out.lines) EXPECT_LE(line.size(), kLineWidth) << line;
  // A first line pushed right by a wide name has less room.
  const ListEntry wide{"a-very-long-file-name.tar.gz", "1", "", {"word word word word word word word word word"}};
  for (const std::string& line : LayOutEntry(wide).lines) EXPECT_LE(line.size(), kLineWidth) << line;
}

TEST(CommentLine, BeginsWithABlankAndContinuesNothing) {
  struct Case {
    std::string text;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"", " "},
      {"Total files: 6", " Total files: 6"},
      {"  Area : N/A", "  Area : N/A"},  // already begins with a blank
      {"trailing   ", " trailing"},
      // A bar that would stand in column 32 is moved to 33.
      {std::string(30, '-') + "|x", "  " + std::string(30, '-') + "|x"},
      {" " + std::string(30, '-') + "|x", "  " + std::string(30, '-') + "|x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(CommentLine(c.text), c.line);
  }
}

}  // namespace
}  // namespace lumbrix::list
