#include "run/bulletin.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/run_program.h"

namespace lumbrix {
namespace {

using testing::FakePlatform;
using testing::ScreenRow;

class BulletinTest : public ::testing::Test {
 protected:
  BulletinTest() {
    fake_.clock.Set(1996, 3, 5, 12, 0, 0, 50);
    run_.state.config.BulletinPath = "SPOT.TXT";
  }

  std::string Header(const std::string& prefix, float dir_number, const std::string& suffix) {
    run_.state.config.HeaderPrefix = prefix;
    run_.state.config.HeaderSuffix = suffix;
    run_.state.config.DirNumber = dir_number;
    WriteBulletinHeader(run_);
    run_.channels.CloseAllChannels();
    return fake_.files.Content("SPOT.TXT");
  }

  FakePlatform fake_;
  RunContext run_{fake_.platform};
};

TEST_F(BulletinTest, HeaderLinesOfTheWorkedExample) {
  EXPECT_EQ(Header("== ", 12, " =="), "\r\n== File In The Spotlight For 03-05-1996 Is In Directory : 12  ==\r\n\r\n");
}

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
    FakePlatform fake;
    fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
    RunContext run(fake.platform);
    run.state.config.BulletinPath = "SPOT.TXT";
    run.state.config.DirNumber = c.dir;
    WriteBulletinHeader(run);
    run.channels.CloseAllChannels();
    EXPECT_EQ(fake.files.Content("SPOT.TXT"), std::string("\r\n") + c.expected_line + "\r\n\r\n");
  }
}

TEST_F(BulletinTest, ALongPrefixStaysOnOneLine) {
  std::string prefix(200, '*');
  std::string file = Header(prefix, 1, "");
  EXPECT_EQ(testing::Occurrences(file, "\r\n"), 3);
  EXPECT_EQ(file.find(prefix), 2u);
}

TEST_F(BulletinTest, ReportRowsOfTheWorkedExample) {
  run_.state.config.DirNumber = 12;
  run_.state.PickedLine = 137;
  ShowReport(run_);
  const Screen& screen = run_.console.screen();
  const char* rows[] = {"", "Lumbrix v1.0 - Written By Tessavane",
                        "", "Skipping To Line Number : 137",
                        "", "Dirs =  12",
                        "", "File Spotlight For 03-05-1996 Can Be Located In Directory: 12",
                        "", ""};
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(ScreenRow(screen, row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(screen.cursor_row(), 11);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(BulletinTest, ReportAndHeaderReadTheDateAtEachUse) {
  fake_.clock.Set(1996, 3, 5, 23, 59, 59, 99);
  Header("", 1, "");
  fake_.clock.Set(1996, 3, 6, 0, 0, 0, 0);
  ShowReport(run_);
  EXPECT_NE(fake_.files.Content("SPOT.TXT").find("03-05-1996"), std::string::npos);
  EXPECT_EQ(ScreenRow(run_.console.screen(), 8), "File Spotlight For 03-06-1996 Can Be Located In Directory: 1");
}

}  // namespace
}  // namespace lumbrix
