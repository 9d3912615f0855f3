// Whole runs on the host's real files, with the terminal, clock and process
// faked: a fault that the host reports at the recovery's close reaches the
// fatal report under its own message, through the real errno mapping.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/posix_factories.h"
#include "run/config.h"
#include "support/fake_platform.h"
#include "support/file_size_limit.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace lumbrix {
namespace {

using testing::CrLfLines;

// Works in the scratch directory, where the run looks for lumbrix.cfg.
class RealFilesRun : public ::testing::Test {
 protected:
  RealFilesRun() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(scratch_.path());
    fake_.clock.Set(1996, 3, 5, 12, 0, 0, 50);
    fake_.terminal.input_is_console = false;
    fake_.terminal.output_is_console = false;
  }
  ~RealFilesRun() override { std::filesystem::current_path(previous_); }

  int Run() {
    Platform platform{*files_, fake_.terminal, fake_.clock, fake_.process};
    try {
      RunSpotlight(platform);
    } catch (const testing::ExitRequested& exit) {
      return exit.status;
    }
  }

  testing::ScratchDir scratch_;
  std::filesystem::path previous_;
  std::unique_ptr<FileSystem> files_ = posix::MakeFileSystem();
  testing::FakePlatform fake_;
};

// The walk over a one-line listing fails with the header still buffered,
// so the close at the start of recovery is the first write of the bulletin.
TEST_F(RealFilesRun, AFaultAtTheRecoveryCloseIsReportedUnderItsOwnMessage) {
  const struct {
    const char* name;
    const char* bulletin;
    bool limit_file_size;
    const char* report;
  } cases[] = {
      {"a file size limit of 0 (EFBIG)", "SPOT.TXT", true,
       "Disk full in line 9999 of module LUMBRIX  at address 270F:000C"},
      {"/dev/full (a device that refuses the write)", "/dev/full", false,
       "Device I/O error in line 9999 of module LUMBRIX  at address 270F:000C"},
  };
  scratch_.Put("ONE.LST", "ONLY.ZIP   the one file\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scratch_.Put("lumbrix.cfg", CrLfLines({kExpectedIdentLine, "7", "ONE.LST", c.bulletin, "", "", "0"}));
    fake_.terminal.output.clear();
    int status = -1;
    {
      std::optional<testing::FileSizeLimit> limit;
      if (c.limit_file_size) limit.emplace(0);
      status = Run();
    }
    EXPECT_EQ(status, 0);
    const std::string& out = fake_.terminal.output;
    const std::string tail = std::string("\r\n\r\n") + c.report + "\r\n";
    ASSERT_GE(out.size(), tail.size()) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
    EXPECT_EQ(out.find("Whoops"), std::string::npos) << "the pass never wrote its lines";
  }
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "") << "the limit let nothing through";
}

}  // namespace
}  // namespace lumbrix
