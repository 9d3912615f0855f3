/*
 * Feeds ReadConfig configuration files held in memory and checks the values, error number or
 * screen text that result. A table of layouts shows that values are read one after another as
 * fields, not matched to fixed lines. Separate tests cover the two ways to fail: a raised run
 * error for a missing or short file, and an empty result for a wrong identification line.
 */
#include "run/config.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "support/error_of.h"
#include "support/fake_platform.h"
#include "support/run_program.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

using testing::CrLfLines;
using testing::FakePlatform;

const std::string kIdent(kExpectedIdentLine);

struct ConfigCase {
  const char* name;
  std::string file;
  SpotlightConfig expected;
};

// Lets the test framework print a failing case by its name instead of dumping the struct.
void PrintTo(const ConfigCase& c, std::ostream* out) { *out << c.name; }

// The step on the fakes, with the channels and the screen it uses.
struct ConfigReader {
  // The members are built in this order, and each later one takes references to those above it, so
  // the order must stay.
  FakePlatform fake;
  ChannelTable channels{fake.files};
  Console console{fake.terminal};
  TextOutput output{channels, console};

  std::optional<SpotlightConfig> Read() { return ReadConfig(channels, console, output); }
};

class ReadConfigTest : public ::testing::TestWithParam<ConfigCase> {};

// The identification is the seventh value: it is checked but not returned, which leaves six fields
// to compare. A successful read must also close its channel.
TEST_P(ReadConfigTest, ReadsTheSevenValues) {
  const ConfigCase& c = GetParam();
  SCOPED_TRACE(c.name);
  ConfigReader reader;
  reader.fake.files.Add("lumbrix.cfg", c.file);
  std::optional<SpotlightConfig> read = reader.Read();
  ASSERT_TRUE(read);
  const SpotlightConfig& got = *read;
  EXPECT_EQ(got.DirNumber, c.expected.DirNumber);
  EXPECT_EQ(got.ListingPath, c.expected.ListingPath);
  EXPECT_EQ(got.BulletinPath, c.expected.BulletinPath);
  EXPECT_EQ(got.HeaderPrefix, c.expected.HeaderPrefix);
  EXPECT_EQ(got.HeaderSuffix, c.expected.HeaderSuffix);
  EXPECT_EQ(got.SkipOffset, c.expected.SkipOffset);
  EXPECT_FALSE(reader.channels.IsOpen(kConfigChannel));
}

// Quotes keep the blank at the end of the prefix, while the unquoted suffix loses its blanks on
// both sides. This string uses kIdent, so it must stay defined below it.
const std::string kValid =
    CrLfLines({kIdent, "3", "C:\\BBS\\AREA3.LST", "C:\\BBS\\SPOTLITE.TXT", "\"Today's \"", "  (New Uploads)   ", "0"});
const SpotlightConfig kValidValues{3, "C:\\BBS\\AREA3.LST", "C:\\BBS\\SPOTLITE.TXT", "Today's ", "(New Uploads)", 0};

// A comma or, after a number, a blank ends a value, and the next read carries on in the same line.
// With "3 7" on line two, DirNumber is 3 and ListingPath is "7"; B, P and S then move up one
// field, "x" reads as 0 for SkipOffset, and the last line is left unread. A number stops at the
// first character that does not fit, so "9th" gives 9, and "&H1F" is hexadecimal 31.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadConfigTest,
    ::testing::Values(ConfigCase{"one value to a line", kValid, kValidValues},
                      ConfigCase{"end-of-file mark after the last line",
                                 kValid + "\x1a"
                                          "garbage",
                                 kValidValues},
                      ConfigCase{"no line end after the last value", kValid.substr(0, kValid.size() - 2), kValidValues},
                      ConfigCase{"identification in quotes and blanks",
                                 CrLfLines({"  \"" + kIdent + "\"  ", "3", "L", "B", "P", "S", "-2.5"}),
                                 {3, "L", "B", "P", "S", -2.5f}},
                      ConfigCase{"comma after the identification shifts every value up",
                                 CrLfLines({kIdent + ",7", "L", "B", "P", "S", "4", "never read"}),
                                 {7, "L", "B", "P", "S", 4}},
                      ConfigCase{"comma inside a path splits it",
                                 CrLfLines({kIdent, "3", "C:\\A,B", "P", "S", "9th", "never read"}),
                                 {3, "C:\\A", "B", "P", "S", 9}},
                      ConfigCase{"a blank ends a number",
                                 CrLfLines({kIdent, "3 7", "B", "P", "S", "x", "never read"}),
                                 {3, "7", "B", "P", "S", 0}},
                      ConfigCase{"number then comma gives an empty text",
                                 CrLfLines({kIdent, "3,", "B", "P", "S", "5", "never read"}),
                                 {3, "", "B", "P", "S", 5}},
                      ConfigCase{"blanks before a word are dropped",
                                 CrLfLines({kIdent, "1", "L", "B", "  Word", "S", ""}),
                                 {1, "L", "B", "Word", "S", 0}},
                      ConfigCase{"number forms",
                                 CrLfLines({kIdent, "&H1F", "L", "B", "P", "S", "1.5E1"}),
                                 {31, "L", "B", "P", "S", 15}}),
    [](const ::testing::TestParamInfo<ConfigCase>& info) {
      std::string name;
      // Test names may not hold blanks or punctuation, so these become underscores; two case names
      // that differ only there would collide. The cast keeps a negative char out of isalnum, where
      // it is undefined.
      for (const char* c = info.param.name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// SkipOffset is the value left out here, so the sixth field read meets the end of the file.
TEST(ReadConfig, AShortFileFailsAtTheMissingValue) {
  ConfigReader reader;
  reader.fake.files.Add("lumbrix.cfg", CrLfLines({kIdent, "3", "L", "B", "P", "S"}));
  EXPECT_EQ(testing::ErrorOf([&] { reader.Read(); }), 62);
}

TEST(ReadConfig, AMissingFileIsFileNotFound) {
  ConfigReader reader;
  EXPECT_EQ(testing::ErrorOf([&] { reader.Read(); }), 53);
}

TEST(ReadConfig, IdentificationMustMatchExactly) {
  std::string lower = kIdent;
  lower[0] = 'l';
  // One letter in the wrong case, one character too many and one too few must each be refused. The
  // result is then empty rather than an error, and the message takes rows 2 and 4 with the cursor
  // left on row 5.
  for (const std::string& first : {lower, kIdent + "x", kIdent.substr(1)}) {
    SCOPED_TRACE(first);
    ConfigReader reader;
    reader.fake.files.Add("lumbrix.cfg", CrLfLines({first, "3", "L", "B", "P", "S", "0"}));
    EXPECT_FALSE(reader.Read());
    const Screen& screen = reader.console.screen();
    EXPECT_EQ(testing::ScreenRow(screen, 1), "");
    EXPECT_EQ(testing::ScreenRow(screen, 2), "You Changed Line One In The Configuration File!");
    EXPECT_EQ(testing::ScreenRow(screen, 3), "");
    EXPECT_EQ(testing::ScreenRow(screen, 4), "Come On, You Don't Even Want To Call If You Have A Problem? Smile!");
    EXPECT_EQ(screen.cursor_row(), 5);
  }
}

// A line feed alone does not end a line, so the first value is more than the identification and
// the comparison fails.
TEST(ReadConfig, LineFeedOnlyLinesRunIntoTheIdentification) {
  ConfigReader reader;
  reader.fake.files.Add("lumbrix.cfg", kIdent + "\n3\nL\nB\nP\nS\n0\n");
  EXPECT_FALSE(reader.Read());
}

}  // namespace
}  // namespace lumbrix
