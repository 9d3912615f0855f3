#include "run/run_spotlight.h"

#include <gtest/gtest.h>

#include "run/config.h"
#include "run/entry.h"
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

std::string Config(float skip_offset) {
  return CrLfLines({ExpectedIdentLine, "12", "AREA.LST", "SPOT.TXT", "\"== \"", "\" ==\"",
                    std::to_string(static_cast<int>(skip_offset))});
}

class RunTest : public ::testing::Test {
 protected:
  RunTest() { fake_.clock.Set(1996, 3, 5, 12, 0, 0, 50); }

  void Redirect() {
    fake_.terminal.input_is_console = false;
    fake_.terminal.output_is_console = false;
  }
  int ConfigOpens() const { return Occurrences(Log(), "open-read lumbrix.cfg"); }
  std::string Log() const {
    std::string all;
    for (const std::string& entry : fake_.files.log) all += entry + "\n";
    return all;
  }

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

TEST_F(RunTest, ThirtyOnePassesThenARestart) {
  Redirect();
  // 31 ordinary keys fill the first cycle; the ESC ends the second at once.
  fake_.terminal.Type(std::string(31, 'x') + "\x1b");
  EXPECT_EQ(RunProgram(fake_), 0);
  EXPECT_EQ(Occurrences(fake_.terminal.output, kLine1), 32);
  EXPECT_EQ(ConfigOpens(), 2);
}

TEST_F(RunTest, EscOnTheThirtyFirstPassEndsBeforeTheRestart) {
  Redirect();
  fake_.terminal.Type(std::string(30, 'x') + "\x1b");
  EXPECT_EQ(RunProgram(fake_), 0);
  EXPECT_EQ(Occurrences(fake_.terminal.output, kLine1), 31);
  EXPECT_EQ(ConfigOpens(), 1);
}

TEST_F(RunTest, EveryCycleAfterARestartHasThirtyOnePasses) {
  Redirect();
  fake_.terminal.Type(std::string(62, 'x') + "\x1b");
  RunProgram(fake_);
  EXPECT_EQ(Occurrences(fake_.terminal.output, kLine1), 63);
  EXPECT_EQ(ConfigOpens(), 3);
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

}  // namespace
}  // namespace lumbrix
