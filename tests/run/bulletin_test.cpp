/*
 * Checks the exact bytes that WriteBulletinHeader sends to an in-memory bulletin, with the clock
 * set to 5 March 1996 so the date is fixed. The fixture's helper closes the channels and returns
 * the file's content. The last test calls the writer directly, because it looks at the channel
 * before any close.
 */
#include "run/bulletin.h"

#include <gtest/gtest.h>

#include "run/text_layer.h"
#include "support/fake_platform.h"
#include "support/run_program.h"

namespace lumbrix {
namespace {

using testing::FakePlatform;

class BulletinTest : public ::testing::Test {
 protected:
  BulletinTest() { fake_.clock.Set(1996, 3, 5, 12, 0, 0, 50); }

  // The header written and closed; gives the bulletin file's bytes.
  std::string Header(const std::string& prefix, float dir_number, const std::string& suffix) {
    SpotlightConfig config;
    config.BulletinPath = "SPOT.TXT";
    config.HeaderPrefix = prefix;
    config.HeaderSuffix = suffix;
    config.DirNumber = dir_number;
    WriteBulletinHeader(config, text_.channels, text_.output, fake_.clock);
    // The header can still sit in the channel's buffer, so the close must come before the content
    // is read.
    text_.channels.CloseAllChannels();
    return fake_.files.Content("SPOT.TXT");
  }

  FakePlatform fake_;
  // Built from fake_.platform, so it must stay declared after fake_.
  TextLayer text_{fake_.platform};
};

TEST_F(BulletinTest, HeaderLinesOfTheWorkedExample) {
  EXPECT_EQ(Header("== ", 12, " =="), "\r\n== File In The Spotlight For 03-05-1996 Is In Directory : 12  ==\r\n\r\n");
}

// A blank or a minus sign precedes the digits and a blank follows them; 12345678 is rounded to
// seven digits in exponent form.
TEST_F(BulletinTest, HeaderNumberForms) {
  struct Case {
    float dir;
    const char* expected_line;
  } cases[] = {
      {5, "File In The Spotlight For 03-05-1996 Is In Directory : 5 "},
      {-3, "File In The Spotlight For 03-05-1996 Is In Directory :-3 "},
      {2.5f, "File In The Spotlight For 03-05-1996 Is In Directory : 2.5 "},
      {12345678, "File In The Spotlight For 03-05-1996 Is In Directory : 1.234568E+07 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(Header("", c.dir, ""), std::string("\r\n") + c.expected_line + "\r\n\r\n");
  }
}

TEST_F(BulletinTest, ALongPrefixStaysOnOneLine) {
  std::string prefix(200, '*');
  std::string file = Header(prefix, 1, "");
  // The three line ends are the empty line before, the header's own and the empty line after;
  // wrapping would add another.
  EXPECT_EQ(testing::Occurrences(file, "\r\n"), 3);
  EXPECT_EQ(file.find(prefix), 2u);
}

TEST_F(BulletinTest, TheChannelStaysOpenForTheEntry) {
  SpotlightConfig config;
  config.BulletinPath = "SPOT.TXT";
  WriteBulletinHeader(config, text_.channels, text_.output, fake_.clock);
  EXPECT_TRUE(text_.channels.IsOpen(kBulletinChannel));
}

}  // namespace
}  // namespace lumbrix
