/*
 * Checks the rows ShowReport puts on the screen and the moment at which the date is read. The
 * fixture joins a text layer to a fake platform with a fixed clock, so rows, cursor and file
 * content can be compared exactly.
 */
#include "run/report.h"

#include <gtest/gtest.h>

#include "run/bulletin.h"
#include "run/text_layer.h"
#include "support/fake_platform.h"
#include "support/run_program.h"

namespace lumbrix {
namespace {

using testing::FakePlatform;
using testing::ScreenRow;

class ReportTest : public ::testing::Test {
 protected:
  ReportTest() { fake_.clock.Set(1996, 3, 5, 12, 0, 0, 50); }

  // Declared before text_, whose initializer uses fake_.platform; members are built in declaration
  // order.
  FakePlatform fake_;
  TextLayer text_{fake_.platform};
};

TEST_F(ReportTest, ReportRowsOfTheWorkedExample) {
  ShowReport(137, 12, text_.console, text_.output, fake_.clock);
  const Screen& screen = text_.console.screen();
  // Of the two blanks in "Dirs =  12", the second is the sign position of a positive number.
  const char* rows[] = {"", "Lumbrix v1.0 - Written By Tessavane",
                        "", "Skipping To Line Number : 137",
                        "", "Dirs =  12",
                        "", "File Spotlight For 03-05-1996 Can Be Located In Directory: 12",
                        "", ""};
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(ScreenRow(screen, row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(screen.cursor_row(), 11);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(ReportTest, ReportAndHeaderReadTheDateAtEachUse) {
  fake_.clock.Set(1996, 3, 5, 23, 59, 59, 99);
  SpotlightConfig config;
  config.BulletinPath = "SPOT.TXT";
  config.DirNumber = 1;
  WriteBulletinHeader(config, text_.channels, text_.output, fake_.clock);
  // The header may still be buffered; closing puts it into SPOT.TXT before the content is checked.
  text_.channels.CloseAllChannels();
  fake_.clock.Set(1996, 3, 6, 0, 0, 0, 0);
  ShowReport(0, 1, text_.console, text_.output, fake_.clock);
  EXPECT_NE(fake_.files.Content("SPOT.TXT").find("03-05-1996"), std::string::npos);
  EXPECT_EQ(ScreenRow(text_.console.screen(), 8), "File Spotlight For 03-06-1996 Can Be Located In Directory: 1");
}

}  // namespace
}  // namespace lumbrix
