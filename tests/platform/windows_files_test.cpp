// The channel table on real Windows files: the failure numbers a sysop
// meets are those of the POSIX host, paths are read as Windows reads them
// (letter case, both separators, device names, trailing dots), and a
// bulletin is replaced whole at its close.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/windows_factories.h"
#include "support/error_of.h"
#include "support/scratch_dir.h"
#include "textio/channels.h"
#include "textio/run_error.h"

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

  // The names in the scratch directory, hidden ones too, in byte order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  DWORD Attributes(const std::string& relative) const { return ::GetFileAttributesA(scratch_.At(relative).c_str()); }

  testing::ScratchDir scratch_;
  std::vector<std::string> notices_;
  std::unique_ptr<FileSystem> files_ =
      windows::MakeFileSystem([this](std::string_view text) { notices_.emplace_back(text); });
  ChannelTable channels_{*files_};
};

constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

// The cases every host shares are in tests/textio/channels_open_failures_test.cpp.
TEST_F(WindowsChannels, OpenFailures) {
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
      {scratch_.At("LOCKED.LST"), ChannelMode::kInput, 70},
      {scratch_.At("LOCKED.LST"), ChannelMode::kOutput, 70},
  };
  for (const auto& c : cases) EXPECT_EQ(OpenFailure(c.path, c.mode), c.error) << c.path;
  ::CloseHandle(holder);
}

// What the failure log shows of a host failure: the path as written, the
// path the layer opened (slashes made backslashes) and the system's reason.
TEST_F(WindowsChannels, OpenFailuresNameTheHostPathAndTheSystemsReason) {
  std::filesystem::create_directories(scratch_.At("AREA"));
  const std::string base = scratch_.path() + "/";
  const struct {
    std::string path;
    ChannelMode mode;
  } cases[] = {
      {base + "MISSING.LST", ChannelMode::kInput},
      {base + "NODIR/SPOT.TXT", ChannelMode::kOutput},
      {base + "AREA", ChannelMode::kInput},
  };
  for (const auto& c : cases) {
    std::optional<FailureDetail> detail;
    try {
      channels_.OpenChannel(c.path, 1, c.mode);
    } catch (const RunError& failure) {
      detail = failure.detail();
    }
    channels_.CloseAllChannels();
    ASSERT_TRUE(detail) << c.path;
    std::string host_path = c.path;
    std::replace(host_path.begin(), host_path.end(), '/', '\\');
    EXPECT_EQ(detail->path, c.path);
    EXPECT_EQ(detail->host_path, host_path) << c.path;
    EXPECT_FALSE(detail->reason.empty()) << c.path;
    EXPECT_EQ(files_->HostPathOf(c.path), host_path);
  }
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
  const DWORD attributes = Attributes("NEW.TXT");
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & kNotOrdinary, 0u);
}

// The bulletin is written into a hidden new file beside it, which takes its
// place at the close: until then the old bulletin stays whole, past a full
// buffer's write-out too, and afterwards nothing is left beside it. The
// file keeps its name as the directory spells it, and its hidden mark.
TEST_F(WindowsChannels, TheCloseReplacesTheBulletinWhole) {
  const struct {
    const char* name;    // as the directory spells it
    const char* opened;  // as the channel names it
    DWORD attributes;    // the old file's, and the new one's
  } cases[] = {
      {"SPOT.TXT", "spot.txt", FILE_ATTRIBUTE_NORMAL},
      {"Hidden.Txt", "HIDDEN.TXT", FILE_ATTRIBUTE_HIDDEN},
  };
  const std::string bulletin(700, 'n');
  for (const auto& c : cases) {
    scratch_.Put(c.name, "old bulletin");
    ASSERT_TRUE(::SetFileAttributesA(scratch_.At(c.name).c_str(), c.attributes)) << c.name;
    channels_.OpenChannel(scratch_.At(c.opened), 3, ChannelMode::kOutput);
    channels_.WriteBytes(3, bulletin);
    EXPECT_EQ(scratch_.Get(c.name), "old bulletin") << c.name << ": after a write-out";
    for (const std::string& name : Names()) {
      if (name != c.name) {
        EXPECT_NE(Attributes(name) & FILE_ATTRIBUTE_HIDDEN, 0u) << name << " beside " << c.name;
      }
    }
    channels_.CloseChannel(3);
    EXPECT_EQ(scratch_.Get(c.name), bulletin) << c.name;
    EXPECT_EQ(Names(), std::vector<std::string>{c.name}) << "nothing left beside it";
    EXPECT_EQ(Attributes(c.name) & kNotOrdinary, c.attributes & kNotOrdinary) << c.name;
    std::filesystem::remove(scratch_.At(c.name));
  }
  EXPECT_EQ(notices_, std::vector<std::string>{});
}

// A channel dropped without its close (the run ended otherwise) leaves the
// old bulletin as it was, and a missing one as the open made it: empty.
TEST_F(WindowsChannels, ADroppedChannelLeavesTheOldFileAndNothingBesideIt) {
  scratch_.Put("SPOT.TXT", "old bulletin");
  {
    ChannelTable dropped{*files_};
    dropped.OpenChannel(scratch_.At("SPOT.TXT"), 3, ChannelMode::kOutput);
    dropped.OpenChannel(scratch_.At("NEW.TXT"), 4, ChannelMode::kOutput);
    dropped.WriteBytes(3, std::string(700, 'n'));
    dropped.WriteBytes(4, std::string(700, 'n'));
  }
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "old bulletin");
  EXPECT_EQ(scratch_.Get("NEW.TXT"), "");
  EXPECT_EQ(Names(), (std::vector<std::string>{"NEW.TXT", "SPOT.TXT"}));
}

// Windows refuses to replace a file that another program holds open without
// sharing its deletion. The close then writes the new bytes over the old
// ones and cuts the rest, which that program sees too, and says so.
TEST_F(WindowsChannels, AFileHeldOpenByAnotherProgramIsWrittenInPlace) {
  scratch_.Put("SPOT.TXT", "an old bulletin, longer than the new one");
  const HANDLE reader = ::CreateFileA(scratch_.At("SPOT.TXT").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  channels_.OpenChannel(scratch_.At("SPOT.TXT"), 3, ChannelMode::kOutput);
  channels_.WriteBytes(3, "new\r\n");
  EXPECT_EQ(testing::ErrorOf([&] { channels_.CloseChannel(3); }), 0);
  char seen[64];
  DWORD got = 0;
  ASSERT_TRUE(::ReadFile(reader, seen, sizeof seen, &got, nullptr));
  EXPECT_EQ(std::string(seen, got), "new\r\n") << "through the reader's handle";
  ::CloseHandle(reader);
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"SPOT.TXT"}) << "nothing left beside it";
  EXPECT_EQ(notices_, std::vector<std::string>{"the bulletin \"" + scratch_.At("SPOT.TXT") +
                                               "\" is held open by another program; written in place"});
}

// A file with a second name is written in place: a replacement would part
// the names, leaving the other with the old bulletin.
TEST_F(WindowsChannels, AFileWithTwoNamesIsWrittenInPlace) {
  scratch_.Put("SPOT.TXT", "old bulletin");
  ASSERT_TRUE(::CreateHardLinkA(scratch_.At("SPOT.LNK").c_str(), scratch_.At("SPOT.TXT").c_str(), nullptr));
  channels_.OpenChannel(scratch_.At("SPOT.TXT"), 3, ChannelMode::kOutput);
  channels_.WriteBytes(3, "new\r\n");
  channels_.CloseChannel(3);
  EXPECT_EQ(scratch_.Get("SPOT.TXT"), "new\r\n");
  EXPECT_EQ(scratch_.Get("SPOT.LNK"), "new\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"SPOT.LNK", "SPOT.TXT"}));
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
