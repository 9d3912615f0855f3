// Opening and closing channels, the output buffer, and the numbered
// failures that host faults and wrong use become.
#include "textio/channels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "support/fake_platform.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

using testing::ErrorOf;
using testing::MemoryFileSystem;

// The table works on the file system it is given, so `files` is declared first: it is built before
// `channels` and destroyed after it. Tests reach behind the table through `files`, to plant
// content and faults and to read back the log and the count of open handles.
class ChannelsTest : public ::testing::Test {
 protected:
  MemoryFileSystem files;
  ChannelTable channels{files};
};

// Every case uses channel 3 and closes it at the end of its pass, so a path that opened does not
// make the next case fail with an already open channel. For a refused path that close does
// nothing.
TEST_F(ChannelsTest, PathCharacters) {
  struct PathCase {
    std::string path;
    int error;
  };
  // An empty path has an error number of its own, apart from that of a forbidden character. A
  // colon passes only as the second character after a letter: "C:X.TXT" opens, while "1:A",
  // "AB:C", ":A" and the second colon in "C:X:" are refused.
  const std::vector<PathCase> cases = {
      {"", errors::kBadFileNameOrNumber},
      {"A*B", errors::kBadFileName},
      {"A?B", errors::kBadFileName},
      {"A\"B", errors::kBadFileName},
      {"A+B", errors::kBadFileName},
      {"A,B", errors::kBadFileName},
      {"A;B", errors::kBadFileName},
      {"A<B", errors::kBadFileName},
      {"A=B", errors::kBadFileName},
      {"A>B", errors::kBadFileName},
      {"A[B", errors::kBadFileName},
      {"A]B", errors::kBadFileName},
      {"A|B", errors::kBadFileName},
      {"A\x1f", errors::kBadFileName},
      {"A\x7f", errors::kBadFileName},
      {"A\xe9", errors::kBadFileName},
      {"AB:C", errors::kBadFileName},
      {":A", errors::kBadFileName},
      {"1:A", errors::kBadFileName},
      {"C:X:", errors::kBadFileName},
      {"C:X.TXT", 0},
      {"c:\\BBS\\X.TXT", 0},
      {"dir/x-1_(2).txt", 0},
      {"..\\UP.TXT", 0},
      {"A B", 0},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    EXPECT_EQ(ErrorOf([&] { channels.OpenChannel(c.path, 3, ChannelMode::kOutput); }), c.error);
    EXPECT_EQ(channels.IsOpen(3), c.error == 0);
    channels.CloseChannel(3);
  }
}

// Channel numbers run from 1 to 255: both ends open here, and their neighbours 0 and 256 are
// refused.
TEST_F(ChannelsTest, ChannelNumbers) {
  files.Add("A.TXT", "a");
  files.Add("B.TXT", "b");
  for (int bad : {0, -1, 256, 1000}) {
    SCOPED_TRACE("channel " + std::to_string(bad));
    EXPECT_EQ(ErrorOf([&] { channels.OpenChannel("A.TXT", bad, ChannelMode::kInput); }), errors::kBadFileNameOrNumber);
    // Asking about a number outside the range answers false and raises nothing, unlike opening it.
    EXPECT_FALSE(channels.IsOpen(bad));
  }
  channels.OpenChannel("A.TXT", 1, ChannelMode::kInput);
  channels.OpenChannel("A.TXT", 255, ChannelMode::kInput);  // the same file twice for input is fine
  // B.TXT is open nowhere, so this refusal comes from channel 1 being taken and not from the file.
  EXPECT_EQ(ErrorOf([&] { channels.OpenChannel("B.TXT", 1, ChannelMode::kInput); }), errors::kFileAlreadyOpen);
  // The path is judged before the channel: channel 1 is still taken here, yet the bad character
  // decides the error number.
  EXPECT_EQ(ErrorOf([&] { channels.OpenChannel("A*", 1, ChannelMode::kInput); }), errors::kBadFileName);
  EXPECT_EQ(channels.ReadLine(1), "a");  // the channel already open is untouched
}

// For output, the same file on another channel in either mode is refused,
// and the refused open costs the file nothing.
TEST_F(ChannelsTest, SameFileForOutputIsAlreadyOpen) {
  files.Add("A.TXT", "old");
  for (ChannelMode first : {ChannelMode::kInput, ChannelMode::kOutput}) {
    SCOPED_TRACE(first == ChannelMode::kInput ? "open for input first" : "open for output first");
    channels.OpenChannel("A.TXT", 1, first);
    EXPECT_EQ(ErrorOf([&] { channels.OpenChannel("A.TXT", 2, ChannelMode::kOutput); }), errors::kFileAlreadyOpen);
    EXPECT_FALSE(channels.IsOpen(2));
    // The one handle left is that of channel 1, so the refused open has kept none of its own.
    EXPECT_EQ(files.open_handles(), 1);
    EXPECT_EQ(files.Content("A.TXT"), "old");
    // Channel 1 must be free for the second pass. That pass is the last one, so its output channel
    // may stay open; closing it would cut the file to nothing.
    if (first == ChannelMode::kInput) channels.CloseChannel(1);
  }
}

// Each fault the file system can report on opening is turned into a run error number, and the
// channel stays free so the next case can use it again.
TEST_F(ChannelsTest, OpenFaults) {
  struct FaultCase {
    FileFault fault;
    ChannelMode mode;
    int error;
  };
  constexpr auto kIn = ChannelMode::kInput;
  constexpr auto kOut = ChannelMode::kOutput;
  // The mode matters for kNoHandle alone among the faults listed for both modes: it gives 53 for
  // input and 67 for output. The others listed twice give the same number either way.
  const std::vector<FaultCase> cases = {
      {FileFault::kNotFound, kIn, 53},
      {FileFault::kPathNotFound, kIn, 76},
      {FileFault::kPathNotFound, kOut, 76},
      {FileFault::kAccessDenied, kIn, 75},
      {FileFault::kAccessDenied, kOut, 75},
      {FileFault::kNoHandle, kIn, 53},
      {FileFault::kNoHandle, kOut, 67},
      {FileFault::kSharingConflict, kIn, 70},
      {FileFault::kSharingConflict, kOut, 70},
      {FileFault::kBadName, kOut, 64},
      {FileFault::kNoSpace, kOut, 75},
      {FileFault::kDeviceError, kOut, 75},
      {FileFault::kOther, kIn, 75},
      {FileFault::kOther, kOut, 75},
  };
  files.Add("F.TXT", "x");
  for (const FaultCase& c : cases) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(c.fault)) +
                 (c.mode == kIn ? " opening for input" : " opening for output"));
    files.FailOpen("F.TXT", c.fault);
    EXPECT_EQ(ErrorOf([&] { channels.OpenChannel("F.TXT", 1, c.mode); }), c.error);
    EXPECT_FALSE(channels.IsOpen(1));
  }
  // No fault is planted for this name: the file system's own answer for a file that isn't there
  // leads to the same 53.
  EXPECT_EQ(ErrorOf([&] { channels.OpenChannel("MISSING.TXT", 1, ChannelMode::kInput); }), 53);
}

// Channel 1 is open for input, channel 2 for output, and channel 3 is never opened, so each case
// picks its kind of misuse by number alone.
TEST_F(ChannelsTest, WrongModeAndNotOpen) {
  files.Add("IN.TXT", "x\r\n");
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  channels.OpenChannel("OUT.TXT", 2, ChannelMode::kOutput);
  struct UseCase {
    const char* what;
    std::function<void()> use;
    int error;
  };
  // Reading a channel open for output gives 62, the number a read past the end of data gives,
  // whereas AtEndOfFile on it gives 54. A number out of range counts as not open, 52.
  const std::vector<UseCase> cases = {
      {"ReadTextField on output", [&] { channels.ReadTextField(2); }, 62},
      {"ReadNumberField on output", [&] { channels.ReadNumberField(2); }, 62},
      {"ReadLine on output", [&] { channels.ReadLine(2); }, 62},
      {"AtEndOfFile on output", [&] { channels.AtEndOfFile(2); }, 54},
      {"ReadTextField not open", [&] { channels.ReadTextField(3); }, 52},
      {"ReadNumberField not open", [&] { channels.ReadNumberField(3); }, 52},
      {"ReadLine not open", [&] { channels.ReadLine(3); }, 52},
      {"AtEndOfFile not open", [&] { channels.AtEndOfFile(3); }, 52},
      {"ReadLine channel 0", [&] { channels.ReadLine(0); }, 52},
      {"AtEndOfFile channel 256", [&] { channels.AtEndOfFile(256); }, 52},
      {"RequireOutputChannel on input", [&] { channels.RequireOutputChannel(1); }, 54},
      {"RequireOutputChannel not open", [&] { channels.RequireOutputChannel(3); }, 52},
      {"RequireOutputChannel channel 0", [&] { channels.RequireOutputChannel(0); }, 52},
      {"WriteBytes on input", [&] { channels.WriteBytes(1, "x"); }, 54},
      {"WriteBytes not open", [&] { channels.WriteBytes(3, "x"); }, 52},
      {"RequireOutputChannel on output", [&] { channels.RequireOutputChannel(2); }, 0},
  };
  for (const UseCase& c : cases) EXPECT_EQ(ErrorOf(c.use), c.error) << c.what;
  // The refused uses have taken nothing from the input channel: its first line is still there to
  // read.
  EXPECT_EQ(channels.ReadLine(1), "x");
}

TEST_F(ChannelsTest, CloseAndReopen) {
  files.Add("IN.TXT", "one\r\ntwo\r\n");
  channels.CloseChannel(1);  // not open: nothing happens
  channels.CloseChannel(0);
  channels.CloseChannel(999);
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  // Two reads take both lines with their line ends, which leaves the channel at its end; the
  // reopened one must not inherit that state.
  channels.ReadLine(1);
  channels.ReadLine(1);
  EXPECT_TRUE(channels.AtEndOfFile(1));
  channels.CloseChannel(1);
  EXPECT_FALSE(channels.IsOpen(1));
  EXPECT_EQ(files.open_handles(), 0);
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);  // from the first byte, end flag clear
  EXPECT_FALSE(channels.AtEndOfFile(1));
  EXPECT_EQ(channels.ReadLine(1), "one");
}

// A read that fails raises its number but harms neither the channel nor its position.
TEST_F(ChannelsTest, ReadFaults) {
  struct FaultCase {
    FileFault fault;
    int error;
  };
  for (const FaultCase& c : std::vector<FaultCase>{{FileFault::kSharingConflict, 70},
                                                   {FileFault::kAccessDenied, 75},
                                                   {FileFault::kDeviceError, 75},
                                                   {FileFault::kOther, 75}}) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(c.fault)));
    files.Add("IN.TXT", "abc\r\n");
    channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
    // The fault is planted after the open and still hits the first read, because opening a channel
    // does not yet fetch any bytes.
    files.FailRead("IN.TXT", c.fault);
    EXPECT_EQ(ErrorOf([&] { channels.ReadLine(1); }), c.error);
    // Nothing was buffered by the failed read, so each reader in turn has to ask the file again
    // and meets the same fault.
    EXPECT_EQ(ErrorOf([&] { channels.ReadTextField(1); }), c.error);
    EXPECT_EQ(ErrorOf([&] { channels.ReadNumberField(1); }), c.error);
    EXPECT_EQ(ErrorOf([&] { channels.AtEndOfFile(1); }), c.error);
    EXPECT_TRUE(channels.IsOpen(1));
    files.ClearFaults();
    EXPECT_EQ(channels.ReadLine(1), "abc");  // the read goes on where it failed
    channels.CloseChannel(1);
  }
}

// An existing file keeps its content until the channel first writes its
// buffer out or is closed.
TEST_F(ChannelsTest, OldContentIsCutAtFirstWriteOut) {
  files.Add("OUT.TXT", "old content");
  channels.OpenChannel("OUT.TXT", 3, ChannelMode::kOutput);
  EXPECT_EQ(files.Content("OUT.TXT"), "old content");
  channels.CloseChannel(3);
  EXPECT_EQ(files.Content("OUT.TXT"), "");
  // Closing cuts the file even though nothing was written, and the log shows no write of zero
  // bytes.
  EXPECT_EQ(files.log, (std::vector<std::string>{"open-write OUT.TXT", "truncate OUT.TXT", "close OUT.TXT"}));

  files.Add("OUT.TXT", "old content");
  // The log is emptied so that the second half can compare the whole of it from its own open
  // onwards.
  files.log.clear();
  channels.OpenChannel("OUT.TXT", 3, ChannelMode::kOutput);
  channels.WriteBytes(3, std::string(100, 'n'));
  EXPECT_EQ(files.Content("OUT.TXT"), "old content");
  // The buffer holds 100 bytes, so 412 of these 500 fill it to 512 and it is written out. The
  // other 88 wait for the close.
  channels.WriteBytes(3, std::string(500, 'm'));
  EXPECT_EQ(files.Content("OUT.TXT"), std::string(100, 'n') + std::string(412, 'm'));
  channels.CloseAllChannels();
  EXPECT_EQ(files.Content("OUT.TXT"), std::string(100, 'n') + std::string(500, 'm'));
  EXPECT_EQ(files.log, (std::vector<std::string>{"open-write OUT.TXT", "truncate OUT.TXT", "write OUT.TXT 512",
                                                 "write OUT.TXT 88", "close OUT.TXT"}));
}

TEST_F(ChannelsTest, BufferIsHandedOverEvery512Bytes) {
  channels.OpenChannel("OUT.TXT", 3, ChannelMode::kOutput);
  std::string written;
  for (int i = 0; i < 150; ++i) {
    std::string piece = "line " + std::to_string(i) + "\r\n";
    channels.WriteBytes(3, piece);
    written += piece;
  }
  channels.CloseChannel(3);
  EXPECT_EQ(files.Content("OUT.TXT"), written);
  std::vector<std::string> expected = {"open-write OUT.TXT", "truncate OUT.TXT"};
  for (std::size_t i = 0; i < written.size() / 512; ++i) expected.push_back("write OUT.TXT 512");
  // The closing write is expected without a condition, which holds only while the total is not a
  // multiple of 512. Changing the number or the text of the pieces must keep a remainder.
  expected.push_back("write OUT.TXT " + std::to_string(written.size() % 512));
  expected.push_back("close OUT.TXT");
  EXPECT_EQ(files.log, expected) << written.size() << " bytes written";
}

TEST_F(ChannelsTest, DeviceDropsEndOfFileMark) {
  files.AddDevice("PRN");
  channels.OpenChannel("PRN", 3, ChannelMode::kOutput);
  channels.OpenChannel("DISK.TXT", 4, ChannelMode::kOutput);
  // The literal is split because a hex escape takes in every hex digit that follows: "\x1ab" would
  // be read as one escape and not as the mark and a "b".
  channels.WriteBytes(3,
                      "a\x1a"
                      "b\x1a");
  channels.WriteBytes(4,
                      "a\x1a"
                      "b\x1a");
  channels.CloseAllChannels();
  // The same bytes went to both channels; the mark 0x1A is left out on the device only, and a disk
  // file keeps it.
  EXPECT_EQ(files.Content("PRN"), "ab");
  EXPECT_EQ(files.Content("DISK.TXT"),
            "a\x1a"
            "b\x1a");
}

// A fault during writing becomes a number that also depends on the target: no space is 61 on a
// disk file but 57 on a device, and denied access is 75 or 57.
TEST_F(ChannelsTest, WriteFaults) {
  struct FaultCase {
    FileFault fault;
    bool device;
    int error;
  };
  const std::vector<FaultCase> cases = {
      {FileFault::kNoSpace, false, 61},     {FileFault::kSharingConflict, false, 70},
      {FileFault::kDeviceError, false, 57}, {FileFault::kAccessDenied, false, 75},
      {FileFault::kOther, false, 75},       {FileFault::kNoSpace, true, 57},
      {FileFault::kAccessDenied, true, 57},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(c.fault)) + (c.device ? " on a device" : ""));
    // Each case has its own file system and table, so neither the planted fault nor the device
    // name carries over to the next.
    MemoryFileSystem fs;
    if (c.device) fs.AddDevice("OUT");
    ChannelTable table(fs);
    table.OpenChannel("OUT", 3, ChannelMode::kOutput);
    fs.FailWrite("OUT", c.fault);

    // A failing hand-over in the middle of writing leaves the channel open,
    // and its lost bytes do not fail the close again.
    EXPECT_EQ(ErrorOf([&] { table.WriteBytes(3, std::string(600, 'x')); }), c.error);
    EXPECT_TRUE(table.IsOpen(3));
    // The fault is still in force, so a close that wrote anything would fail. It succeeds because
    // neither the lost block of 512 nor the 88 bytes after it are left in the buffer.
    EXPECT_EQ(ErrorOf([&] { table.CloseChannel(3); }), 0);
    EXPECT_FALSE(table.IsOpen(3));
    EXPECT_EQ(fs.open_handles(), 0);

    // A failing write-out at close still closes the channel.
    table.OpenChannel("OUT", 3, ChannelMode::kOutput);
    // Three bytes only go into the buffer, so this call meets no fault; the close is the first to
    // hand them over and to fail.
    table.WriteBytes(3, "abc");
    EXPECT_EQ(ErrorOf([&] { table.CloseChannel(3); }), c.error);
    EXPECT_FALSE(table.IsOpen(3));
    EXPECT_EQ(fs.open_handles(), 0);
  }
}

TEST_F(ChannelsTest, DiskFullInTheMiddleOfABlock) {
  channels.OpenChannel("OUT.TXT", 3, ChannelMode::kOutput);
  // The last argument lets 100 bytes through before the fault strikes, as on a disk that fills up
  // partway through a block.
  files.FailWrite("OUT.TXT", FileFault::kNoSpace, 100);
  // Exactly 512 bytes fill the buffer, and a full buffer is handed over at once: the failure comes
  // from this call and not from the close.
  EXPECT_EQ(ErrorOf([&] { channels.WriteBytes(3, std::string(512, 'x')); }), errors::kDiskFull);
  EXPECT_EQ(files.Content("OUT.TXT"), std::string(100, 'x'));
  EXPECT_TRUE(channels.IsOpen(3));
  channels.CloseChannel(3);  // the lost bytes are not handed over again
  EXPECT_EQ(files.Content("OUT.TXT"), std::string(100, 'x'));
}

// Channels are closed in rising order and the first failure ends the walk. Channel 2 counts as
// closed although its write failed, and channel 3 keeps its buffered bytes.
TEST_F(ChannelsTest, CloseAllStopsAtFirstFailure) {
  files.Add("IN.TXT", "x");
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  channels.OpenChannel("FULL.TXT", 2, ChannelMode::kOutput);
  channels.OpenChannel("LATER.TXT", 3, ChannelMode::kOutput);
  channels.WriteBytes(2, "abc");
  channels.WriteBytes(3, "def");
  files.FailWrite("FULL.TXT", FileFault::kNoSpace, 1);
  EXPECT_EQ(ErrorOf([&] { channels.CloseAllChannels(); }), errors::kDiskFull);
  EXPECT_FALSE(channels.IsOpen(1));
  EXPECT_FALSE(channels.IsOpen(2));
  EXPECT_TRUE(channels.IsOpen(3));
  EXPECT_EQ(files.Content("FULL.TXT"), "a");
  // A second call picks up what the first one left: only channel 3 is still open, and its "def"
  // reaches the file now.
  channels.CloseAllChannels();
  EXPECT_EQ(files.Content("LATER.TXT"), "def");
  EXPECT_EQ(files.open_handles(), 0);
}

}  // namespace
}  // namespace lumbrix
