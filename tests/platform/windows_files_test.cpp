// The channel table on real Windows files: the failure numbers a sysop
// meets are those of the POSIX host, and paths are read as Windows reads
// them (letter case, both separators, device names, trailing dots).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/windows_factories.h"
#include "platform/windows_scratch.h"
#include "support/error_of.h"
#include "textio/channels.h"

namespace lumbrix {
namespace {

class WindowsChannels : public ::testing::Test {
 protected:
  int OpenFailure(const std::string& path, ChannelMode mode) {
    const int error = testing::ErrorOf([&] { channels_.OpenChannel(path, 1, mode); });
    if (error != 0) {
      EXPECT_FALSE(channels_.IsOpen(1)) << path;
    }
    channels_.CloseAllChannels();
    return error;
  }

  testing::WindowsScratchDir scratch_;
  std::unique_ptr<FileSystem> files_ = windows::MakeFileSystem();
  ChannelTable channels_{*files_};
};

TEST_F(WindowsChannels, OpenFailures) {
  std::filesystem::create_directories(scratch_.At("AREA"));
  scratch_.Put("LOCKED.LST", "x\r\n");
  // Another holder that shares the file with nobody.
  const HANDLE holder = ::CreateFileA(scratch_.At("LOCKED.LST").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const struct {
    std::string path;
    ChannelMode mode;
    int error;
  } cases[] = {
      {scratch_.At("MISSING.LST"), ChannelMode::kInput, 53},
      {scratch_.At("NODIR\\AREA3.LST"), ChannelMode::kInput, 76},
      {scratch_.At("NODIR\\SPOT.TXT"), ChannelMode::kOutput, 76},
      {scratch_.At("AREA"), ChannelMode::kInput, 75},
      {scratch_.At("AREA"), ChannelMode::kOutput, 75},
      {scratch_.At("LOCKED.LST"), ChannelMode::kInput, 70},
      {scratch_.At("LOCKED.LST"), ChannelMode::kOutput, 70},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFailure(c.path, c.mode), c.error) << c.path;
  ::CloseHandle(holder);
}

TEST_F(WindowsChannels, AReadOnlyFileRefusesOutput) {
  scratch_.Put("READONLY.TXT", "");
  const std::string path = scratch_.At("READONLY.TXT");
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  const HANDLE probe = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    // Wine run by root: the attribute is a Unix permission, and root may write.
    ::CloseHandle(probe);
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "this host lets the read-only file be written";
  }
  EXPECT_EQ(OpenFailure(path, ChannelMode::kOutput), 75);
  ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsChannels, OutputCutsTheOldContentOnlyAtTheFirstWriteOut) {
  scratch_.Put("SPOT.TXT", "old bulletin");
  channels_.OpenChannel(scratch_.At("spot.txt"), 3, ChannelMode::kOutput);
  channels_.WriteBytes(3, "new\r\n");
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "old bulletin");
  channels_.CloseChannel(3);
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "new\r\n");
}

TEST_F(WindowsChannels, ANewFileIsAnOrdinaryOne) {
  channels_.OpenChannel(scratch_.At("NEW.TXT"), 3, ChannelMode::kOutput);
  channels_.CloseChannel(3);
  const DWORD attributes = ::GetFileAttributesA(scratch_.At("NEW.TXT").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
}

TEST_F(WindowsChannels, TheSameFileUnderAnotherSpellingIsAlreadyOpen) {
  scratch_.Put("SPOT.TXT", "");
  channels_.OpenChannel(scratch_.At("SPOT.TXT"), 3, ChannelMode::kOutput);
  for (const std::string& other : {scratch_.At("spot.TXT"), scratch_.path() + "/SPOT.TXT", scratch_.At("SPOT.TXT.")}) {
    EXPECT_EQ(testing::ErrorOf([&] { channels_.OpenChannel(other, 4, ChannelMode::kOutput); }), 55) << other;
    channels_.CloseChannel(4);
  }
  channels_.CloseAllChannels();
}

TEST_F(WindowsChannels, TrailingDotsAndBlanksAreDroppedAsWindowsDropsThem) {
  channels_.OpenChannel(scratch_.At("SPOT.TXT. "), 3, ChannelMode::kOutput);
  channels_.WriteBytes(3, "a\r\n");
  channels_.CloseChannel(3);
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "a\r\n");
}

TEST_F(WindowsChannels, TheNulDeviceIsACharacterDevice) {
  for (const std::string& path : {std::string("NUL"), scratch_.At("nul.txt")}) {
    channels_.OpenChannel(path, 3, ChannelMode::kOutput);
    channels_.WriteBytes(3, "a line\x1a\r\n");
    EXPECT_EQ(testing::ErrorOf([&] { channels_.CloseChannel(3); }), 0) << path;
    EXPECT_FALSE(std::filesystem::exists(scratch_.At("nul.txt"))) << "no file is made for a device";
    channels_.OpenChannel(path, 1, ChannelMode::kInput);
    EXPECT_TRUE(channels_.AtEndOfFile(1)) << path;
    channels_.CloseAllChannels();
  }
}

TEST_F(WindowsChannels, ReadsLinesThroughEitherSeparator) {
  std::filesystem::create_directories(scratch_.At("Files"));
  scratch_.Put("Files\\Area3.lst", "first\r\nsecond");
  channels_.OpenChannel(scratch_.path() + "/FILES/AREA3.LST", 1, ChannelMode::kInput);
  EXPECT_EQ(channels_.ReadLine(1), "first");
  EXPECT_EQ(channels_.ReadLine(1), "second");
  EXPECT_TRUE(channels_.AtEndOfFile(1));
}

}  // namespace
}  // namespace lumbrix
