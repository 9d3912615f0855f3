#include "run/run_spotlight.h"

#include <gtest/gtest.h>

#include "run/config.h"
#include "run/entry.h"
#include "run/run_options.h"
#include "support/fake_platform.h"
#include "support/listing_builder.h"
#include "support/run_program.h"
#include "support/virtual_terminal.h"

namespace lumbrix {
namespace {

using testing::CrLfLines;
using testing::FakePlatform;
using testing::Occurrences;
using testing::RunProgram;
using testing::ScreenRow;

const std::string kLine1 = "Whoops... Miscalculated - Re-Calculating!";
const std::string kLine2 = "Or Something Is Wrong With Your File, Press ESC To Abort, Please.";
const std::string kPass = "\r\n" + kLine1 + "\r\n" + kLine2 + "\r\n";

std::string Config(int skip_offset, std::string_view dir_number = "12") {
  return CrLfLines(
      {kExpectedIdentLine, dir_number, "AREA.LST", "SPOT.TXT", "\"== \"", "\" ==\"", std::to_string(skip_offset)});
}

const std::string kHeader = "\r\n== File In The Spotlight For 03-05-1996 Is In Directory : 12  ==\r\n\r\n";

// The fakes at noon on 5 March 1996, the clock every test here reads.
void AtNoon(FakePlatform& fake) { fake.clock.Set(1996, 3, 5, 12, 0, 0, 50); }

void Redirect(FakePlatform& fake) {
  fake.terminal.input_is_console = false;
  fake.terminal.output_is_console = false;
}

std::string FileLog(const FakePlatform& fake) {
  std::string all;
  for (const std::string& entry : fake.files.log) all += entry + "\n";
  return all;
}

int ConfigOpens(const FakePlatform& fake) { return Occurrences(FileLog(fake), "open-read lumbrix.cfg"); }

class RunTest : public ::testing::Test {
 protected:
  RunTest() { AtNoon(fake_); }

  void Redirect() { lumbrix::Redirect(fake_); }
  int ConfigOpens() const { return lumbrix::ConfigOpens(fake_); }
  std::string Log() const { return FileLog(fake_); }

  FakePlatform fake_;
};

TEST_F(RunTest, AMissingConfigurationCyclesUntilEsc) {
  fake_.terminal.Type("\x1b");
  EXPECT_EQ(RunProgram(fake_), 0);
  testing::VirtualTerminal screen(fake_.terminal.output);
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.Row(2), kLine1);
  EXPECT_EQ(screen.Row(3), kLine2);
  EXPECT_EQ(screen.Row(4), "");
  EXPECT_EQ(ConfigOpens(), 1);
  EXPECT_EQ(fake_.terminal.restores, 1);
}

// A missing configuration with redirected input: each ordinary byte is one
// pass, 31 of them a restart, and the ESC after them ends the program.
TEST(RunCycles, ThirtyOnePassesToARestart) {
  struct Case {
    const char* what;
    std::size_t ordinary_keys;
    int passes;
    int config_opens;
  };
  const Case cases[] = {
      {"the ESC on the 31st pass ends before the restart", 30, 31, 1},
      {"31 keys fill the first cycle, the ESC ends the second at once", 31, 32, 2},
      {"every cycle after a restart has 31 passes", 62, 63, 3},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AtNoon(fake);
    Redirect(fake);
    fake.terminal.Type(std::string(c.ordinary_keys, 'x') + "\x1b");
    EXPECT_EQ(RunProgram(fake), 0) << c.what;
    EXPECT_EQ(Occurrences(fake.terminal.output, kLine1), c.passes) << c.what;
    EXPECT_EQ(ConfigOpens(fake), c.config_opens) << c.what;
  }
}

// A nightly run reads no key: the ESC typed stays unread, the run ends
// after its restarts, and the status tells the night.
TEST_F(RunTest, ANightlyRunReadsNoKeyAndEndsAfterItsRestarts) {
  Redirect();
  fake_.terminal.Type("\x1b\x1b\x1b");
  EXPECT_EQ(RunProgram(fake_, RunOptions{.nightly = NightlyRun{.restarts = 2}}), kNightNeverWalked);
  EXPECT_EQ(ConfigOpens(), 3);
  EXPECT_EQ(Occurrences(fake_.terminal.output, kLine1), 31 + 31 + 1);
  EXPECT_EQ(fake_.terminal.input.size(), 3u) << "no key was read";
  EXPECT_EQ(fake_.terminal.restores, 1);
}

// The night's status: a spotlight, and two walks that meet the listing's
// end (SkipOffset -3: the walk skips one line, then as many again while
// it lands on a continuation line).
TEST_F(RunTest, ANightlyRunsStatusTellsWhatTheNightLeft) {
  struct Case {
    const char* what;
    std::string listing;
    int status;
  };
  const Case cases[] = {
      {"an entry", CrLfLines({"ONE.ZIP   the first", "TWO.ZIP   the second", "THREE.ZIP the third", "END"}),
       kNightSpotlight},
      {"an empty listing", "", kNightNoSpotlight},
      {"continuation lines to the end",
       CrLfLines({"ONE.ZIP   the one", "                               |more", "                               |more"}),
       kNightNoSpotlight},
  };
  for (const Case& c : cases) {
    FakePlatform fake;
    AtNoon(fake);
    fake.files.Add("lumbrix.cfg", Config(-3));
    fake.files.Add("AREA.LST", c.listing);
    EXPECT_EQ(RunProgram(fake, RunOptions{.nightly = NightlyRun{.restarts = 1}}), c.status) << c.what;
  }
}

TEST_F(RunTest, ExtendedKeysCountAsOneKeyEach) {
  // Up, F1 and a letter take three passes; the ESC is seen by the fourth.
  fake_.terminal.Type("\x1b[A\x1bOPa\x1b");
  RunProgram(fake_);
  EXPECT_EQ(fake_.terminal.restores, 1);
  EXPECT_EQ(ConfigOpens(), 1);
  EXPECT_EQ(fake_.terminal.input.size(), 0u);
}

TEST_F(RunTest, RedirectedEmptyInputEndsAtTheFirstPoll) {
  Redirect();
  fake_.terminal.input_ends = true;
  EXPECT_EQ(RunProgram(fake_), 0);
  EXPECT_EQ(fake_.terminal.output, kPass);
}

TEST_F(RunTest, RecoveryLinesStandOnRowsTwoAndThreeOverTheReport) {
  // SkipOffset 0 with 100 lines draws 80; a listing of 80 lines makes the
  // skip end exactly at the end of the file, so the candidate read fails.
  std::string listing;
  for (int i = 0; i < 80; ++i) listing += "L\r\n";
  // The count sees 80 lines, so the draw is over 80: floor(0.7998 * 80) + 1 = 64.
  fake_.files.Add("lumbrix.cfg", Config(20));
  fake_.files.Add("AREA.LST", listing);
  fake_.terminal.Type("\x1b");
  RunProgram(fake_);
  testing::VirtualTerminal screen(fake_.terminal.output);
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.Row(2), kLine1);
  EXPECT_EQ(screen.Row(3), kLine2);
  EXPECT_EQ(screen.Row(4), "Skipping To Line Number : 64");
  EXPECT_EQ(screen.Row(6), "Dirs =  12");
}

TEST_F(RunTest, AWholeRunWritesTheBulletinAndTheScreen) {
  Redirect();
  // Nine lines draw 8 from a fresh process at 12:00:00.50; SkipOffset -4
  // makes the walk skip 4 lines, so line 5 (entry B) is the candidate.
  fake_.files.Add("lumbrix.cfg", Config(-4));
  fake_.files.Add("AREA.LST", testing::NineLineListing());
  EXPECT_EQ(RunProgram(fake_), 0);
  std::string entry = testing::EntryLine("BLUEWAVE.ZIP   120044 02-11-96", "Offline mail reader") + "\r\n" +
                      std::string(32, ' ') + "for the whole family\r\n" + std::string(32, ' ') +
                      "of message bases\r\n" + std::string(kCreditLine) + "\r\n";
  EXPECT_EQ(fake_.files.Content("SPOT.TXT"), kHeader + entry);
  EXPECT_EQ(fake_.terminal.output,
            "\r\nLumbrix v1.0 - Written By Tessavane\r\n\r\nSkipping To Line Number : 8 \r\n\r\n"
            "Dirs =  12 \r\n\r\nFile Spotlight For 03-05-1996 Can Be Located In Directory: 12 \r\n\r\n\r\n" +
                entry);
}

TEST_F(RunTest, DirectoryNumberFormsInAllThreePlaces) {
  struct Case {
    const char* config_value;
    const char* item;  // the number as printed, sign character and trailing blank included
  } cases[] = {{"-3", "-3 "}, {"12345678", " 1.234568E+07 "}, {"2.5", " 2.5 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config_value);
    FakePlatform fake;
    fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
    fake.terminal.input_is_console = false;
    fake.terminal.output_is_console = false;
    fake.files.Add("lumbrix.cfg", Config(-4, c.config_value));
    fake.files.Add("AREA.LST", testing::NineLineListing());
    RunProgram(fake);
    std::string item = c.item;
    EXPECT_NE(fake.files.Content("SPOT.TXT").find("Is In Directory :" + item + " ==\r\n"), std::string::npos);
    EXPECT_NE(fake.terminal.output.find("\r\nDirs = " + item + "\r\n"), std::string::npos);
    EXPECT_NE(fake.terminal.output.find("Can Be Located In Directory:" + item + "\r\n"), std::string::npos);
  }
}

TEST_F(RunTest, AListingThatEndsAtTheTopOfTheWalkLeavesOnlyTheHeader) {
  // Empty: the end test meets the end at once. Two lines: the draw is always
  // 1, and the candidate (line 2) begins with a blank and is the last line.
  for (const std::string& listing : {std::string(), std::string("A\r\n B\r\n")}) {
    SCOPED_TRACE(listing);
    FakePlatform fake;
    fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
    fake.terminal.output_is_console = false;
    fake.files.Add("lumbrix.cfg", Config(0));
    fake.files.Add("AREA.LST", listing);
    EXPECT_EQ(RunProgram(fake), 0);
    EXPECT_EQ(fake.files.Content("SPOT.TXT"), kHeader);
    EXPECT_EQ(Occurrences(fake.terminal.output, kLine1), 0);
  }
}

TEST_F(RunTest, AnEntryThatEndsTheListingFailsAndTheRestartDrawsAgain) {
  // SkipOffset -1 turns the first draw of 8 into a skip of 7: the candidate
  // is entry C, whose continuation is the listing's last line. The read
  // after it fails; 31 passes later the restart draws from a moved state.
  fake_.files.Add("lumbrix.cfg", Config(-1));
  fake_.files.Add("AREA.LST", testing::NineLineListing());
  fake_.terminal.output_is_console = false;
  EXPECT_EQ(RunProgram(fake_), 0);
  EXPECT_EQ(Occurrences(fake_.terminal.output, kLine1), 31);
  EXPECT_EQ(ConfigOpens(), 2);
  const std::string& bulletin = fake_.files.Content("SPOT.TXT");
  EXPECT_EQ(bulletin.substr(0, kHeader.size()), kHeader);
  EXPECT_EQ(bulletin.substr(bulletin.size() - kCreditLine.size() - 2), std::string(kCreditLine) + "\r\n");
  EXPECT_EQ(Occurrences(fake_.terminal.output, "Skipping To Line Number : 8 "), 1);
}

TEST_F(RunTest, AOneLineListingCyclesUntilEsc) {
  Redirect();
  fake_.files.Add("lumbrix.cfg", Config(0));
  fake_.files.Add("AREA.LST", "ONLY.ZIP\r\n");
  fake_.terminal.Type(std::string(31, 'x') + "\x1b");
  EXPECT_EQ(RunProgram(fake_), 0);
  EXPECT_EQ(ConfigOpens(), 2);
  EXPECT_EQ(fake_.files.Content("SPOT.TXT"), kHeader);
}

TEST_F(RunTest, ADifferingIdentificationComplainsAndEnds) {
  Redirect();
  fake_.files.Add("lumbrix.cfg", CrLfLines({"Lumbrix v1.0 - File Spotlight Configuration", "12", "AREA.LST"}));
  EXPECT_EQ(RunProgram(fake_), 0);
  EXPECT_EQ(fake_.terminal.output,
            "\r\nYou Changed Line One In The Configuration File!\r\n\r\n"
            "Come On, You Don't Even Want To Call If You Have A Problem? Smile!\r\n");
  EXPECT_EQ(Occurrences(Log(), "AREA.LST"), 0);
  EXPECT_FALSE(fake_.files.Exists("SPOT.TXT"));
}

// The walk fails at the listing's end with the header still buffered; the
// close at the start of recovery then meets a full disk.
class FatalReportTest : public RunTest {
 protected:
  void SetUpDiskFull() {
    fake_.files.Add("lumbrix.cfg", Config(-1));
    fake_.files.Add("AREA.LST", testing::NineLineListing());
    fake_.files.FailWrite("SPOT.TXT", FileFault::kNoSpace, 0);
  }
};

const std::string kDiskFullReport = "Disk full in line 9999 of module LUMBRIX  at address 270F:000C";

TEST_F(FatalReportTest, DiskFullAtTheRecoveryCloseIsReportedWithAPrompt) {
  SetUpDiskFull();
  EXPECT_EQ(RunProgram(fake_), 0);
  testing::VirtualTerminal screen(fake_.terminal.output);
  // The entry's two lines stand on rows 11 and 12; the report begins a new
  // line below them and the prompt follows on the next row.
  EXPECT_EQ(screen.Row(13), kDiskFullReport);
  EXPECT_EQ(screen.Row(14), "Hit any key to return to system");
  EXPECT_EQ(fake_.clock.pauses.size(), 1u);
  EXPECT_GE(fake_.terminal.discards, 1);
  EXPECT_EQ(Occurrences(fake_.terminal.output, kLine1), 0);
}

TEST_F(FatalReportTest, NoPromptWhenEitherSideIsRedirected) {
  for (bool input_console : {true, false}) {
    SCOPED_TRACE(input_console);
    FakePlatform fake;
    fake.clock.Set(1996, 3, 5, 12, 0, 0, 50);
    fake.terminal.input_is_console = input_console;
    fake.terminal.output_is_console = false;
    fake.files.Add("lumbrix.cfg", Config(-1));
    fake.files.Add("AREA.LST", testing::NineLineListing());
    fake.files.FailWrite("SPOT.TXT", FileFault::kNoSpace, 0);
    EXPECT_EQ(RunProgram(fake), 0);
    const std::string& out = fake.terminal.output;
    EXPECT_EQ(out.substr(out.size() - kDiskFullReport.size() - 2), kDiskFullReport + "\r\n");
    EXPECT_EQ(Occurrences(out, "Hit any key"), 0);
    EXPECT_TRUE(fake.clock.pauses.empty());
  }
}

}  // namespace
}  // namespace lumbrix
