// The channel table on the host's real files: the failures a sysop meets.
#include <gtest/gtest.h>

#include "platform/posix_factories.h"
#include "support/error_of.h"
#include "support/scratch_dir.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

class ChannelsOnRealFiles : public ::testing::Test {
 protected:
  int OpenFailure(const std::string& path, ChannelMode mode) {
    int error = testing::ErrorOf([&] { channels_.OpenChannel(path, 1, mode); });
    if (error != 0) {
      EXPECT_FALSE(channels_.IsOpen(1)) << path;
    }
    channels_.CloseAllChannels();
    return error;
  }

  testing::ScratchDir scratch_;
  std::unique_ptr<FileSystem> files_ = posix::MakeFileSystem();
  ChannelTable channels_{*files_};
};

TEST_F(ChannelsOnRealFiles, OpenFailures) {
  std::filesystem::create_directories(scratch_.path() + "/AREA");
  struct Case {
    std::string path;
    ChannelMode mode;
    int error;
  } cases[] = {
      {scratch_.Dos("MISSING.LST"), ChannelMode::kInput, 53},
      {scratch_.Dos("NODIR\\AREA3.LST"), ChannelMode::kInput, 76},
      {scratch_.Dos("NODIR\\SPOT.TXT"), ChannelMode::kOutput, 76},
      {scratch_.Dos("AREA"), ChannelMode::kInput, 75},
      {scratch_.Dos("AREA"), ChannelMode::kOutput, 75},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenFailure(c.path, c.mode), c.error) << c.path;
}

TEST_F(ChannelsOnRealFiles, ADeviceThatRefusesTheWriteIsADeviceError) {
  channels_.OpenChannel("/dev/full", 3, ChannelMode::kOutput);
  channels_.WriteBytes(3, "a line\r\n");
  EXPECT_EQ(testing::ErrorOf([&] { channels_.CloseChannel(3); }), 57);
  EXPECT_FALSE(channels_.IsOpen(3));
}

TEST_F(ChannelsOnRealFiles, OutputCutsTheOldContentOnlyAtTheFirstWriteOut) {
  scratch_.Put("SPOT.TXT", "old bulletin");
  channels_.OpenChannel(scratch_.Dos("spot.txt"), 3, ChannelMode::kOutput);
  channels_.WriteBytes(3, "new\r\n");
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "old bulletin");
  channels_.CloseChannel(3);
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "new\r\n");
}

TEST_F(ChannelsOnRealFiles, TheSameFileTwiceForOutputIsAlreadyOpen) {
  scratch_.Put("SPOT.TXT", "");
  channels_.OpenChannel(scratch_.Dos("SPOT.TXT"), 3, ChannelMode::kOutput);
  EXPECT_EQ(testing::ErrorOf([&] { channels_.OpenChannel(scratch_.Dos("spot.TXT"), 4, ChannelMode::kOutput); }), 55);
  channels_.CloseAllChannels();
}

}  // namespace
}  // namespace lumbrix
