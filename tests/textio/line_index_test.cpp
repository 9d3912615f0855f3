// The count's checkpoints and the walk that follows them: the walk jumps
// only when the file is certainly the one counted, and whatever it does,
// every result is that of reading the file from its start.
#include "textio/line_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "textio/channel_stream.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

const std::string kPath = "AREA.LST";
constexpr int kWalk = 1;
constexpr int kCount = 2;

// `lines` lines of a listing, each naming its own number, CR LF ended.
std::string Listing(int lines) {
  std::string listing;
  for (int i = 1; i <= lines; ++i) {
    listing += "FILE" + std::to_string(i) + ".ZIP  line " + std::to_string(i) + " of the area listing\r\n";
  }
  return listing;
}

// A skip of `count` lines and the line after it, or the failure.
std::string SkipThenRead(ChannelTable& channels, std::size_t count) {
  try {
    channels.SkipLines(kWalk, count);
    return channels.ReadLine(kWalk);
  } catch (const RunError& e) {
    return "!" + std::to_string(e.number());
  }
}

int Seeks(const testing::MemoryFileSystem& files) {
  return static_cast<int>(std::count_if(files.log.begin(), files.log.end(),
                                        [](const std::string& entry) { return entry.starts_with("seek "); }));
}

class LineIndexTest : public ::testing::Test {
 protected:
  // Counts the listing with an index, then opens it for the walk, lets
  // `between` change the file first, and hands the walk the index.
  template <class Change>
  std::size_t CountThenOpen(Change between) {
    channels_.OpenChannel(kPath, kCount, ChannelMode::kInput);
    const std::size_t lines = channels_.CountLines(kCount, index_);
    channels_.CloseChannel(kCount);
    between();
    channels_.OpenChannel(kPath, kWalk, ChannelMode::kInput);
    channels_.FollowIndex(kWalk, std::move(index_));
    EXPECT_FALSE(channels_.AtEndOfFile(kWalk));
    return lines;
  }
  std::size_t CountThenOpen() {
    return CountThenOpen([] {});
  }

  testing::MemoryFileSystem files_;
  ChannelTable channels_{files_};
  LineIndex index_;
};

TEST_F(LineIndexTest, AWalkOnAnUnchangedFileJumpsAndReadsWhatTheStartWould) {
  files_.Add(kPath, Listing(40000));
  EXPECT_EQ(CountThenOpen(), 40000u);
  EXPECT_EQ(SkipThenRead(channels_, 29999), "FILE30000.ZIP  line 30000 of the area listing");
  EXPECT_EQ(Seeks(files_), 1);
  // The second skip of a walk whose candidate began with a blank jumps too.
  EXPECT_EQ(SkipThenRead(channels_, 5000), "FILE35001.ZIP  line 35001 of the area listing");
  EXPECT_EQ(Seeks(files_), 2);
  // Beyond the last line the skip fails as reading to the end would.
  EXPECT_EQ(SkipThenRead(channels_, std::numeric_limits<std::size_t>::max()), "!62");
}

// The reads of a walk from the start of `content`, with no index: what
// every walk through the index must give.
std::vector<std::string> SequentialWalk(const std::string& content, const std::vector<std::size_t>& skips) {
  testing::MemoryFileSystem files;
  files.Add(kPath, content);
  ChannelTable channels(files);
  channels.OpenChannel(kPath, kWalk, ChannelMode::kInput);
  std::vector<std::string> results;
  for (std::size_t skip : skips) results.push_back(SkipThenRead(channels, skip));
  return results;
}

// Each change between the count and the walk that a host can make: none
// lets the walk jump, and every walk gives what reading from the start does.
TEST_F(LineIndexTest, EveryChangeBetweenCountAndWalkGivesTheSequentialResult) {
  const std::string listing = Listing(30000);
  // Line 100 and 101 made one, at the same size: every later line moves up by one.
  std::string joined = listing;
  const std::size_t line_100_end = joined.find("line 100 of the area listing\r\n") + 28;
  joined.replace(line_100_end, 2, "  ");
  const std::vector<std::size_t> skips = {19999, 4999};

  struct Case {
    const char* what;
    std::function<void(testing::MemoryFileSystem&)> before_count;
    std::function<void(testing::MemoryFileSystem&)> after_count;
    std::string walked;  // the content the walk reads
    int seeks;
  };
  const auto nothing = [](testing::MemoryFileSystem&) {};
  const std::vector<Case> cases = {
      {"unchanged", nothing, nothing, listing, 2},
      {"written over in place, same size", nothing, [&](auto& files) { files.Add(kPath, joined); }, joined, 0},
      {"the same, the content time set back (touch -r)", nothing,
       [&](auto& files) {
         const std::int64_t modified = files.Record(kPath).modified_ns;
         files.Add(kPath, joined);
         files.SetModified(kPath, modified);
       },
       joined, 0},
      {"a copy with the same size and times renamed over it", nothing,
       [&](auto& files) {
         const std::int64_t modified = files.Record(kPath).modified_ns;
         files.Add("NEW.LST", joined);
         files.SetModified("NEW.LST", modified);
         files.Rename("NEW.LST", kPath);
       },
       joined, 0},
      {"lines appended", nothing, [&](auto& files) { files.Add(kPath, listing + Listing(3)); }, listing + Listing(3),
       0},
      {"changed within a tick of its times, a moment after the last change", [](auto& files) { files.Unsettle(kPath); },
       [&](auto& files) { files.ReplaceKeepingTimes(kPath, joined); }, joined, 0},
      {"a pipe, fed anew for the walk", [&](auto& files) { files.AddPipe(kPath, listing); },
       [&](auto& files) { files.AddPipe(kPath, joined); }, joined, 0},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.Add(kPath, listing);
    c.before_count(files);
    ChannelTable channels(files);
    LineIndex index;
    channels.OpenChannel(kPath, kCount, ChannelMode::kInput);
    EXPECT_EQ(channels.CountLines(kCount, index), 30000u) << c.what;
    channels.CloseChannel(kCount);
    c.after_count(files);
    channels.OpenChannel(kPath, kWalk, ChannelMode::kInput);
    channels.FollowIndex(kWalk, std::move(index));
    EXPECT_FALSE(channels.AtEndOfFile(kWalk));
    std::vector<std::string> results;
    for (std::size_t skip : skips) results.push_back(SkipThenRead(channels, skip));
    EXPECT_EQ(results, SequentialWalk(c.walked, skips)) << c.what;
    EXPECT_EQ(Seeks(files), c.seeks) << c.what;
  }
}

// A file changed after the walk opened it is caught at the jump.
TEST_F(LineIndexTest, AChangeAfterTheWalkOpenedTheFileStopsTheJump) {
  files_.Add(kPath, Listing(30000));
  CountThenOpen();
  files_.Add(kPath, Listing(30001));
  EXPECT_EQ(SkipThenRead(channels_, 20000), "FILE20001.ZIP  line 20001 of the area listing");
  EXPECT_EQ(Seeks(files_), 0);
}

// A file changed at the jump itself, after the check that lets the walk
// jump and right before the read of the checkpoint's block: the check after
// that read catches it, and the walk reads the file again from its first
// byte, taking every line it has taken so far anew. The reads before the
// change give what the first file gives read from the start, those from the
// change on what the changed file gives read from the start.
TEST_F(LineIndexTest, AChangeAtTheReadOfTheCheckpointsBlockSendsTheWalkBackToTheStart) {
  const std::string listing = Listing(30000);
  // Line 100 and 101 made one, at the same size: every byte after them stays
  // where it was, but every later line moves up by one.
  std::string joined = listing;
  const std::size_t line_100_end = joined.find("line 100 of the area listing\r\n") + 28;
  joined.replace(line_100_end, 2, "  ");
  const std::vector<std::size_t> skips = {19999, 4999};
  const std::vector<std::string> before = SequentialWalk(listing, skips);

  // Each change gets the offset of the block about to be read.
  struct Case {
    const char* what;
    std::function<void(testing::MemoryFileSystem&, std::uint64_t)> change;
  };
  const std::vector<Case> cases = {
      {"written over in place, same size", [&](auto& files, std::uint64_t) { files.Add(kPath, joined); }},
      {"the same, the new version not yet settled",
       [&](auto& files, std::uint64_t) {
         files.Add(kPath, joined);
         files.Unsettle(kPath);
       }},
      {"every time kept, but no longer settled",
       [&](auto& files, std::uint64_t) {
         files.ReplaceKeepingTimes(kPath, joined);
         files.Unsettle(kPath);
       }},
      {"cut short within the checkpoint's block",
       [&](auto& files, std::uint64_t offset) { files.Add(kPath, listing.substr(0, offset + 1000)); }},
  };
  for (const Case& c : cases) {
    for (int at_jump : {1, 2}) {
      const std::string what = std::string(c.what) + ", at jump " + std::to_string(at_jump);
      testing::MemoryFileSystem files;
      files.Add(kPath, listing);
      ChannelTable channels(files);
      LineIndex index;
      channels.OpenChannel(kPath, kCount, ChannelMode::kInput);
      ASSERT_EQ(channels.CountLines(kCount, index), 30000u) << what;
      channels.CloseChannel(kCount);
      channels.OpenChannel(kPath, kWalk, ChannelMode::kInput);
      channels.FollowIndex(kWalk, std::move(index));
      EXPECT_FALSE(channels.AtEndOfFile(kWalk)) << what;
      std::optional<std::string> changed;
      files.before_read = [&](const std::string&, std::uint64_t offset) {
        if (changed || !files.log.back().starts_with("seek ") || Seeks(files) != at_jump) return;
        c.change(files, offset);
        changed = files.Content(kPath);
      };
      std::vector<std::string> results;
      for (std::size_t skip : skips) results.push_back(SkipThenRead(channels, skip));
      files.before_read = nullptr;
      ASSERT_TRUE(changed) << what;

      std::vector<std::string> expected = SequentialWalk(*changed, skips);
      std::copy_n(before.begin(), at_jump - 1, expected.begin());
      EXPECT_EQ(results, expected) << what;
      // The jump, then back to the start, and no jump after that.
      EXPECT_EQ(Seeks(files), at_jump + 1) << what;
      auto last_seek = std::find_if(files.log.rbegin(), files.log.rend(),
                                    [](const std::string& entry) { return entry.starts_with("seek "); });
      EXPECT_EQ(*last_seek, "seek " + kPath + " 0") << what;
    }
  }
}

// A count that fails leaves nothing to follow; nor does a count that read
// bytes the file's size does not account for, or one on a channel that had
// read already.
TEST_F(LineIndexTest, OnlyAWholeCountOfAFreshChannelVouches) {
  const std::string listing = Listing(30000);
  files_.Add(kPath, listing + std::string(kMaxReadValue + 1, 'x'));
  channels_.OpenChannel(kPath, kCount, ChannelMode::kInput);
  EXPECT_THROW(channels_.CountLines(kCount, index_), RunError);
  EXPECT_FALSE(index_.Vouches(files_.OpenForRead(kPath)->Version()));
  channels_.CloseChannel(kCount);
  channels_.OpenChannel(kPath, kWalk, ChannelMode::kInput);
  channels_.FollowIndex(kWalk, std::move(index_));
  EXPECT_EQ(SkipThenRead(channels_, 29999), "FILE30000.ZIP  line 30000 of the area listing");
  EXPECT_EQ(Seeks(files_), 0);

  testing::MemoryFileSystem files;
  files.Add(kPath, listing);
  ChannelTable channels(files);
  channels.OpenChannel(kPath, kCount, ChannelMode::kInput);
  channels.ReadLine(kCount);
  LineIndex late;
  channels.CountLines(kCount, late);
  channels.CloseChannel(kCount);
  channels.OpenChannel(kPath, kWalk, ChannelMode::kInput);
  channels.FollowIndex(kWalk, std::move(late));
  EXPECT_EQ(SkipThenRead(channels, 29999), "FILE30000.ZIP  line 30000 of the area listing");
  EXPECT_EQ(Seeks(files), 0);
}

// The walk takes whole lines only while it follows the index: a field read
// ends the following, and so does a failed read.
TEST_F(LineIndexTest, AFieldReadEndsTheFollowing) {
  files_.Add(kPath, Listing(30000));
  CountThenOpen();
  EXPECT_EQ(channels_.ReadTextField(kWalk), "FILE1.ZIP  line 1 of the area listing");
  EXPECT_EQ(SkipThenRead(channels_, 20000), "FILE20002.ZIP  line 20002 of the area listing");
  EXPECT_EQ(Seeks(files_), 0);
}

// However long the file, the index keeps at most kMostCheckpoints, spread
// evenly: every other one goes when the table is full.
TEST(LineIndex, TheTableStaysWithinItsSizeAndEven) {
  testing::MemoryFileSystem files;
  files.Add(kPath, "x\r\n");
  Channel channel(files.OpenForRead(kPath), ChannelMode::kInput, PageBuffer(kLargestRefill));
  LineIndex index;
  index.Begin(channel);
  constexpr std::uint64_t kBlocks = 100000;
  for (std::uint64_t block = 1; block <= kBlocks; ++block) {
    for (std::uint64_t line = 0; line < 3; ++line) {
      index.Offer(block * 1000 + line * 300,
                  ReadPoint{block * kLargestRefill, 1, 1, static_cast<std::uint32_t>(line), 1});
    }
  }
  const std::vector<LineIndex::Checkpoint>& kept = index.checkpoints();
  ASSERT_LE(kept.size(), LineIndex::kMostCheckpoints);
  ASSERT_GE(kept.size(), LineIndex::kMostCheckpoints / 2);
  const std::uint64_t average = (kept.back().lines - kept.front().lines) / (kept.size() - 1);
  for (std::size_t i = 1; i < kept.size(); ++i) {
    EXPECT_GT(kept[i].point.block_offset, kept[i - 1].point.block_offset);
    EXPECT_LE(kept[i].lines - kept[i - 1].lines, 2 * average) << "checkpoint " << i;
  }
  EXPECT_GE(kept.back().lines, kBlocks * 1000 - 2 * average);
  EXPECT_EQ(index.Before(kept[7].lines + 1), &kept[7]);
  EXPECT_EQ(index.Before(kept.front().lines - 1), nullptr);
}

}  // namespace
}  // namespace lumbrix
