// The count in ranges: whatever the bytes around the ranges' starts in a
// long listing, whatever fails and whatever changes, the count, its failure
// and every walk through its index are those of one pass from the start.
#include "textio/split_count.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "textio/channel_stream.h"
#include "textio/channels.h"
#include "textio/line_index.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

const std::string kPath = "AREA.LST";
constexpr int kWalk = 1;
constexpr int kCount = 2;
// Small enough that listings of a few MiB are split: 3 MiB in three ranges.
constexpr SplitPlan kPlan{.fewest_split_bytes = 2 * 1024 * 1024, .fewest_range_bytes = 1024 * 1024};

// Lines of a listing, numbered from `first`, each ending in `end`, until the
// text holds `bytes`.
std::string Lines(std::size_t bytes, const std::string& end = "\r\n", int first = 1) {
  std::string text;
  for (int i = first; text.size() < bytes; ++i) {
    text += "FILE" + std::to_string(i) + ".ZIP  " + std::string(static_cast<std::size_t>(i % 37), '.') + end;
  }
  return text;
}

// What a count and the walks after it gave: the count or its failure, then
// the line after each skip of the walk, or the failure.
struct Outcome {
  std::string count;
  std::vector<std::string> walk;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << outcome.count << " /";
  for (const std::string& line : outcome.walk) *out << " " << line.substr(0, 20);
}

std::string Failure(const RunError& e) { return "!" + std::to_string(e.number()); }

const std::vector<std::size_t> kSkips = {10, 20000, 15000, 5000, 1, 30000};

// Counts `kPath` on `channels`, then walks it through the index.
Outcome CountAndWalk(
    ChannelTable& channels, testing::MemoryFileSystem& files, const std::function<void()>& between = [] {}) {
  Outcome outcome;
  LineIndex index;
  channels.OpenChannel(kPath, kCount, ChannelMode::kInput);
  try {
    outcome.count = std::to_string(channels.CountLines(kCount, index));
  } catch (const RunError& e) {
    outcome.count = Failure(e);
  }
  channels.CloseChannel(kCount);
  between();
  channels.OpenChannel(kPath, kWalk, ChannelMode::kInput);
  channels.FollowIndex(kWalk, std::move(index));
  for (std::size_t skip : kSkips) {
    try {
      channels.SkipLines(kWalk, skip);
      outcome.walk.push_back(channels.ReadLine(kWalk));
    } catch (const RunError& e) {
      outcome.walk.push_back(Failure(e));
    }
  }
  channels.CloseChannel(kWalk);
  (void)files;
  return outcome;
}

// The bytes all reads of the log took.
std::size_t BytesRead(const testing::MemoryFileSystem& files) {
  std::size_t total = 0;
  for (const std::string& entry : files.log) {
    if (entry.starts_with("read ")) total += std::stoul(entry.substr(entry.rfind(' ') + 1));
  }
  return total;
}

struct Case {
  const char* what;
  std::string content;
  int helpers;      // the ranges after the first that have a certain line start
  bool reads_once;  // no block read twice but those where the ranges meet
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class SplitCountTest : public ::testing::TestWithParam<Case> {};

// The same outcome as one pass, and the file read once.
TEST_P(SplitCountTest, GivesWhatOnePassGives) {
  const Case& c = GetParam();
  testing::MemoryFileSystem files;
  files.Add(kPath, c.content);
  ChannelTable one_pass(files);
  const Outcome expected = CountAndWalk(one_pass, files);

  files.log.clear();
  testing::InlineHelpers helpers;
  helpers.processors = 8;
  ChannelTable ranges(files, &helpers, kPlan);
  LineIndex index;
  ranges.OpenChannel(kPath, kCount, ChannelMode::kInput);
  try {
    ranges.CountLines(kCount, index);
  } catch (const RunError&) {
  }
  ranges.CloseChannel(kCount);
  EXPECT_EQ(helpers.started, c.helpers);
  // Ranges read the file once, and the block where each of the two after
  // the first begins twice more: to find its start, and as it begins.
  EXPECT_EQ(BytesRead(files) <= c.content.size() + 2 * 2 * kLargeRefill, c.reads_once);
  EXPECT_EQ(CountAndWalk(ranges, files), expected);
}

std::string WithAt(std::string text, std::size_t at, const std::string& bytes) {
  text.replace(at, bytes.size(), bytes);
  return text;
}

const std::string kPlain = Lines(3 * 1024 * 1024);
// A 510-byte line and then lines of 64 bytes: every block of the file
// starts at a line start.
const std::string kBlockAligned = std::string(510, 'T') + "\r\n" + [] {
  std::string text;
  for (int i = 0; text.size() < 3 * 1024 * 1024; ++i) text += std::string(62, static_cast<char>('a' + i % 26)) + "\r\n";
  return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Listings, SplitCountTest,
    ::testing::Values(
        Case{"CR LF lines", kPlain, 2, true}, Case{"every block starting at a line start", kBlockAligned, 2, true},
        Case{"carriage returns alone", Lines(3 * 1024 * 1024, "\r"), 2, true},
        Case{"the end-of-file mark in the last range", WithAt(kPlain, kPlain.size() - 300000, "\x1a"), 2, true},
        // The first range ends at the mark; what the others read counts for nothing.
        Case{"the end-of-file mark in the first range", WithAt(kPlain, 400000, "\x1a"), 2, true},
        Case{"the end-of-file mark where a range begins", WithAt(kPlain, 2 * 1024 * 1024 + 8, "\x1a"), 2, true},
        Case{"a line past the limit in the last range",
             WithAt(kPlain, kPlain.size() - 200000, std::string(kMaxReadValue + 10, 'x')), 2, true},
        Case{"a line past the limit in the first range", WithAt(kPlain, 500000, std::string(kMaxReadValue + 10, 'x')),
             2, true},
        Case{"a line past the limit across a range's start",
             WithAt(kPlain, 1024 * 1024 - 100, std::string(kMaxReadValue + 10, 'x')), 2, true},
        Case{"line feeds alone from the middle on, one endless line",
             kPlain.substr(0, kPlain.size() / 2) + Lines(kPlain.size() / 2, "\n"), 1, true},
        Case{"a line feed before every carriage return from the middle on",
             kPlain.substr(0, kPlain.size() / 2) + Lines(kPlain.size() / 2, "\n\r\n"), 1, true}));

// Where a later range cannot be counted, or the file changes under it, the
// count reads in one pass and gives what one pass gives.
TEST(SplitCount, WithoutAHelperOrOnAChangedFileTheCountReadsInOnePass) {
  struct Change {
    const char* what;
    std::function<void(testing::MemoryFileSystem&, testing::InlineHelpers&)> set_up;
    std::string counted;  // what one pass reads
    int started;
  };
  const std::string appended = kPlain + Lines(4000, "\r\n", 900000);
  const std::vector<Change> changes = {
      {"no helper to be had", [](auto&, auto& helpers) { helpers.refuse = true; }, kPlain, 0},
      {"no memory for the helper", [](auto&, auto& helpers) { helpers.out_of_memory = true; }, kPlain, 0},
      {"no second handle on the file", [](auto& files, auto&) { files.open_again = false; }, kPlain, 0},
      {"a file changed a moment ago", [](auto& files, auto&) { files.Unsettle(kPath); }, kPlain, 0},
      {"lines appended while a later range is counted",
       [&](auto& files, auto& helpers) { helpers.after = [&] { files.Add(kPath, appended); }; }, appended, 1},
      {"lines appended before a later range is counted",
       [&](auto& files, auto& helpers) { helpers.before = [&] { files.Add(kPath, appended); }; }, appended, 1},
  };
  for (const Change& change : changes) {
    testing::MemoryFileSystem files;
    files.Add(kPath, change.counted);
    ChannelTable one_pass(files);
    const Outcome expected = CountAndWalk(one_pass, files);

    files.Add(kPath, kPlain);
    testing::InlineHelpers helpers;
    change.set_up(files, helpers);
    ChannelTable ranges(files, &helpers, kPlan);
    // The program's new handler, which spends the memory held back for the
    // end of a run, is not called for the helper's memory, and stays.
    const std::new_handler program_handler = [] { throw std::bad_alloc(); };
    std::set_new_handler(program_handler);
    EXPECT_EQ(CountAndWalk(ranges, files).count, expected.count) << change.what;
    EXPECT_EQ(std::get_new_handler(), program_handler) << change.what;
    std::set_new_handler(nullptr);
    EXPECT_EQ(helpers.started, change.started) << change.what;
  }
}

// A listing below the plan's size is counted in one pass, without a helper.
TEST(SplitCount, AShortListingNeedsNoHelper) {
  testing::MemoryFileSystem files;
  files.Add(kPath, Lines(kPlan.fewest_split_bytes).substr(0, kPlan.fewest_split_bytes - 1));
  testing::InlineHelpers helpers;
  ChannelTable ranges(files, &helpers, kPlan);
  ChannelTable one_pass(files);
  EXPECT_EQ(CountAndWalk(ranges, files), CountAndWalk(one_pass, files));
  EXPECT_EQ(helpers.started, 0);
}

// One range a processor the process may use, up to eight, each of at least
// the plan's bytes.
TEST(SplitCount, OneRangeAProcessorUpToEight) {
  const std::string listing = Lines(10 * kPlan.fewest_range_bytes);
  struct Case {
    std::size_t processors;
    int helpers;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{15, 7}}) {
    testing::MemoryFileSystem files;
    files.Add(kPath, listing);
    testing::InlineHelpers helpers;
    helpers.processors = c.processors;
    ChannelTable ranges(files, &helpers, kPlan);
    ChannelTable one_pass(files);
    EXPECT_EQ(CountAndWalk(ranges, files), CountAndWalk(one_pass, files)) << c.processors;
    EXPECT_EQ(helpers.started, c.helpers) << c.processors;
  }
}

}  // namespace
}  // namespace lumbrix
