// No read collects more than 32,766 bytes for one value, and it stops as
// soon as it has taken that many: a huge file is never read to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "support/fake_platform.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

// A file that starts with `prefix` and then repeats `fill` without end,
// counting the bytes it hands out.
class EndlessFile : public FileHandle {
 public:
  EndlessFile(std::string prefix, char fill, std::size_t& served)
      : prefix_(std::move(prefix)), fill_(fill), served_(served) {}

  std::size_t Read(char* buffer, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) {
      buffer[i] = served_ < prefix_.size() ? prefix_[served_] : fill_;
      ++served_;
    }
    return size;
  }
  void Write(const char*, std::size_t) override { throw PlatformError(FileFault::kAccessDenied, "endless"); }
  void Truncate() override {}
  bool IsCharacterDevice() const override { return false; }
  std::string Identity() const override { return "endless"; }

 private:
  std::string prefix_;
  char fill_;
  std::size_t& served_;
};

class EndlessFileSystem : public FileSystem {
 public:
  EndlessFileSystem(std::string prefix, char fill) : prefix_(std::move(prefix)), fill_(fill) {}
  std::size_t served = 0;

  std::unique_ptr<FileHandle> OpenForRead(const std::string&) override {
    return std::make_unique<EndlessFile>(prefix_, fill_, served);
  }
  std::unique_ptr<FileHandle> OpenForWrite(const std::string&) override {
    throw PlatformError(FileFault::kAccessDenied, "endless");
  }

 private:
  std::string prefix_;
  char fill_;
};

struct EndlessCase {
  const char* what;
  std::string prefix;
  char fill;
  std::function<void(ChannelTable&)> read;
};

TEST(ChannelBoundedRead, StopsAfterTheLimit) {
  const std::vector<EndlessCase> cases = {
      {"line feeds by ReadLine", "", '\n', [](ChannelTable& t) { t.ReadLine(1); }},
      {"line feeds by ReadTextField (all dropped)", "x", '\n', [](ChannelTable& t) { t.ReadTextField(1); }},
      {"bytes 0 by ReadLine (none kept)", "", '\0', [](ChannelTable& t) { t.ReadLine(1); }},
      {"digits by ReadNumberField", "", '7', [](ChannelTable& t) { t.ReadNumberField(1); }},
      {"line feeds by ReadNumberField", "1", '\n', [](ChannelTable& t) { t.ReadNumberField(1); }},
      {"an unclosed quote by ReadTextField", "  \"", 'q', [](ChannelTable& t) { t.ReadTextField(1); }},
  };
  for (const EndlessCase& c : cases) {
    SCOPED_TRACE(c.what);
    EndlessFileSystem files(c.prefix, c.fill);
    ChannelTable channels(files);
    channels.OpenChannel("HUGE.TXT", 1, ChannelMode::kInput);
    int error = 0;
    try {
      c.read(channels);
    } catch (const RunError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, errors::kIllegalFunctionCall);
    EXPECT_GE(files.served, kMaxReadValue);
    EXPECT_LE(files.served, kMaxReadValue + c.prefix.size() + 2 * kChannelBufferSize);
  }
}

// The limit counts every byte collected, before trimming: the opening quote
// counts, leading blanks skipped before the value do not.
TEST(ChannelBoundedRead, LimitIsExact) {
  struct LimitCase {
    std::string content;
    char op;
    bool fits;
  };
  const std::size_t n = kMaxReadValue;
  const std::vector<LimitCase> cases = {
      {std::string(n, 'a') + "\r\n", 'L', true},
      {std::string(n + 1, 'a') + "\r\n", 'L', false},
      {std::string(n + 1, 'a'), 'L', false},
      {std::string(n - 2, 'a') + "\n\r", 'L', true},  // the kept CR is collected too
      {std::string(n - 1, 'a') + "\n\r", 'L', false},
      {std::string(100, ' ') + std::string(n, 'a') + ",", 'T', true},
      {std::string(n - 1, 'a') + "\n,", 'T', true},
      {std::string(n, 'a') + "\n,", 'T', false},  // a dropped line feed still counts
      {std::string(n, ' ') + "\t" + std::string(n - 1, 'a'), 'T', true},
      {"\t" + std::string(n, 'a'), 'T', false},  // a leading tab is collected, then trimmed
      {"\"" + std::string(n - 1, 'a') + "\"", 'T', true},
      {"\"" + std::string(n, 'a') + "\"", 'T', false},
      {std::string(n, '0') + ",", 'N', true},
      {std::string(n + 1, '0') + ",", 'N', false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(std::string("read ") + c.op + " of " + std::to_string(c.content.size()) + " bytes starting \"" +
                 c.content.substr(0, 3) + "\" ending \"" + c.content.substr(c.content.size() - 3) + "\"");
    testing::MemoryFileSystem files;
    files.Add("BIG.TXT", c.content);
    ChannelTable channels(files);
    channels.OpenChannel("BIG.TXT", 1, ChannelMode::kInput);
    int error = 0;
    try {
      if (c.op == 'L') channels.ReadLine(1);
      if (c.op == 'T') channels.ReadTextField(1);
      if (c.op == 'N') channels.ReadNumberField(1);
    } catch (const RunError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, c.fits ? 0 : errors::kIllegalFunctionCall);
  }
}

}  // namespace
}  // namespace lumbrix
