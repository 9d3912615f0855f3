// The failures a sysop meets when a channel opens a real file, the same on
// every host; each host's own cases (a device, a file another program
// locks) stand in its own tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/error_of.h"
#include "support/host_files.h"
#include "support/scratch_dir.h"
#include "textio/channels.h"

namespace lumbrix {
namespace {

TEST(ChannelsOnHostFiles, OpenFailures) {
  testing::ScratchDir scratch;
  std::filesystem::create_directories(scratch.At("AREA"));
  const std::unique_ptr<FileSystem> files = testing::MakeHostFileSystem();
  ChannelTable channels(*files);
  const struct {
    std::string path;
    ChannelMode mode;
    int error;
  } cases[] = {
      {scratch.Dos("MISSING.LST"), ChannelMode::kInput, 53},
      {scratch.Dos("NODIR\\AREA3.LST"), ChannelMode::kInput, 76},
      {scratch.Dos("NODIR\\SPOT.TXT"), ChannelMode::kOutput, 76},
      {scratch.Dos("AREA"), ChannelMode::kInput, 75},
      {scratch.Dos("AREA"), ChannelMode::kOutput, 75},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(testing::ErrorOf([&] { channels.OpenChannel(c.path, 1, c.mode); }), c.error) << c.path;
    EXPECT_FALSE(channels.IsOpen(1)) << c.path << ": a failed open leaves the channel free";
    channels.CloseAllChannels();
  }
}

}  // namespace
}  // namespace lumbrix
