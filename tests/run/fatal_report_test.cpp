#include "run/fatal_report.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "support/fake_platform.h"
#include "support/run_program.h"

namespace lumbrix {
namespace {

using testing::FakePlatform;

// --- The address each step carries -----------------------------------------
// Sysops quote these lines back, so each step's label and number are pinned
// here one by one: a step renumbered, a label moved to another step, or the
// wrong form for a step without a label each fails its own row.

struct ReportCase {
  int number;
  Step step;
  int label;
  const char* line;
};

const ReportCase kReportCases[] = {
    // Ahead of the first draw: no label, no "line ... of", 0000 first.
    {53, Step::kStartClearScreen, 0, "File not found in module LUMBRIX  at address 0000:0001"},
    {53, Step::kStartCloseChannels, 0, "File not found in module LUMBRIX  at address 0000:0002"},
    {62, Step::kReadConfig, 0, "Input past end of file in module LUMBRIX  at address 0000:0003"},
    {53, Step::kCountListing, 0, "File not found in module LUMBRIX  at address 0000:0004"},
    {76, Step::kWriteBulletinHeader, 0, "Path not found in module LUMBRIX  at address 0000:0005"},
    {61, Step::kMismatchCloseChannels, 0, "Disk full in module LUMBRIX  at address 0000:0014"},
    // The draw and the steps after it.
    {5, Step::kDraw, 4444, "Illegal function call in line 4444 of module LUMBRIX  at address 115C:0006"},
    {5, Step::kSecondDraw, 5555, "Illegal function call in line 5555 of module LUMBRIX  at address 15B3:0007"},
    {53, Step::kOpenListing, 5555, "File not found in line 5555 of module LUMBRIX  at address 15B3:0008"},
    {5, Step::kShowReport, 5555, "Illegal function call in line 5555 of module LUMBRIX  at address 15B3:0009"},
    {62, Step::kExtractEntry, 5555, "Input past end of file in line 5555 of module LUMBRIX  at address 15B3:000A"},
    {61, Step::kEndCloseChannels, 5555, "Disk full in line 5555 of module LUMBRIX  at address 15B3:000B"},
    // Recovery.
    {61, Step::kRecoveryCloseChannels, 9999, "Disk full in line 9999 of module LUMBRIX  at address 270F:000C"},
    {5, Step::kRecoveryPlaceCursor, 9999, "Illegal function call in line 9999 of module LUMBRIX  at address 270F:000D"},
    {57, Step::kRecoveryWriteLines, 9999, "Device I/O error in line 9999 of module LUMBRIX  at address 270F:000E"},
    {57, Step::kRecoveryPollKey, 10000, "Device I/O error in line 10000 of module LUMBRIX  at address 2710:000F"},
    {61, Step::kEscapeCloseChannels, 10000, "Disk full in line 10000 of module LUMBRIX  at address 2710:0015"},
    {5, Step::kRecoveryTestRetries, 10010,
     "Illegal function call in line 10010 of module LUMBRIX  at address 271A:0010"},
    {61, Step::kRestartCloseChannels, 10010, "Disk full in line 10010 of module LUMBRIX  at address 271A:0011"},
    {5, Step::kRecoveryCountRetry, 10015,
     "Illegal function call in line 10015 of module LUMBRIX  at address 271F:0012"},
    {5, Step::kRecoveryNextPass, 10020, "Illegal function call in line 10020 of module LUMBRIX  at address 2724:0013"},
};

TEST(FatalReportLine, EveryStepHasItsFixedAddress) {
  for (const ReportCase& c : kReportCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(LabelOf(c.step), c.label);
    EXPECT_EQ(std::string(FatalReportLine({c.number, c.step}).text()), c.line);
  }
}

TEST(FatalReportLine, EveryStepIsPinned) {
  // Each step of the table above appears once, so a new step needs its row.
  EXPECT_EQ(std::size(kReportCases), kStepTable.size());
  for (const StepAddress& entry : kStepTable) {
    int rows = 0;
    for (const ReportCase& c : kReportCases) rows += c.step == entry.step ? 1 : 0;
    EXPECT_EQ(rows, 1) << "step " << static_cast<int>(entry.step);
  }
}

TEST(FatalReportLine, NumbersWithoutATextOfTheirOwn) {
  EXPECT_EQ(std::string(FatalReportLine({1, Step::kRecoveryCloseChannels}).text()),
            "Unprintable error in line 9999 of module LUMBRIX  at address 270F:000C");
  EXPECT_EQ(std::string(FatalReportLine({255, Step::kReadConfig}).text()),
            "Unprintable error in module LUMBRIX  at address 0000:0003");
}

TEST(FatalReportLine, OutOfMemoryHasItsText) {
  EXPECT_EQ(std::string(FatalReportLine({7, Step::kExtractEntry}).text()),
            "Out of memory in line 5555 of module LUMBRIX  at address 15B3:000A");
}

// --- A whole run that meets an untrappable failure at an unlabelled step ---

// A file system whose every open finds no memory left.
class NoMemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<FileHandle> OpenForRead(const std::string&) override { throw std::bad_alloc(); }
  std::unique_ptr<FileHandle> OpenForWrite(const std::string&) override { throw std::bad_alloc(); }
};

TEST(FatalReport, AnUnlabelledStepIsReportedWithoutALineNumber) {
  FakePlatform fake;
  fake.terminal.input_is_console = false;
  fake.terminal.output_is_console = false;
  NoMemoryFileSystem files;
  Platform host{files, fake.terminal, fake.clock, fake.process};
  int status = -1;
  try {
    RunSpotlight(host);
  } catch (const testing::ExitRequested& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fake.terminal.output, "Out of memory in module LUMBRIX  at address 0000:0003\r\n");
}

}  // namespace
}  // namespace lumbrix
