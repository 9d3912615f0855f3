// The channel table on the POSIX host's real files: a device that refuses
// the write, output cut at the first write-out, and the count of a long
// listing in ranges on the host's own threads.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix_factories.h"
#include "support/error_of.h"
#include "support/listing_builder.h"
#include "support/scratch_dir.h"
#include "support/test_random.h"
#include "textio/channels.h"
#include "textio/line_index.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

class ChannelsOnRealFiles : public ::testing::Test {
 protected:
  testing::ScratchDir scratch_;
  std::unique_ptr<FileSystem> files_ = posix::MakeFileSystem();
  ChannelTable channels_{*files_};
};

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

// The host's helpers, counting the helper threads they started.
class CountedHelpers : public Helpers {
 public:
  std::size_t ProcessorsAllowed() const override { return host_->ProcessorsAllowed(); }
  std::unique_ptr<HelperThread> Start(std::function<void()> work) override {
    std::unique_ptr<HelperThread> helper = host_->Start(std::move(work));
    if (helper) ++started;
    return helper;
  }
  int started = 0;

 private:
  std::unique_ptr<Helpers> host_ = posix::MakeHelpers();
};

// The helpers a count of `bytes` starts: one a processor this process may
// run on but the first, up to the plan's most threads, when the listing
// holds as many ranges of the plan's bytes.
int HelpersFor(std::size_t bytes, const SplitPlan& plan) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  const std::size_t ranges = std::min<std::size_t>(
      {bytes / plan.fewest_range_bytes, plan.most_threads, static_cast<std::size_t>(std::max(processors, 1))});
  return ranges >= 2 ? static_cast<int>(ranges) - 1 : 0;
}

// A listing of about 10 MiB, past the size from which a count goes through
// ranges at once: entries of varied lengths, some with continuation lines,
// every line naming its number.
std::string LongListing() {
  testing::Random random(1996);
  std::string text;
  for (int line = 1; text.size() < 10 * 1024 * 1024; ++line) {
    const std::string number = std::to_string(line);
    const std::string filler(random.Below(60), static_cast<char>('a' + line % 26));
    text += (random.Below(3) == 0 ? testing::ContinuationLine("line " + number + " " + filler)
                                  : testing::EntryLine("FILE" + number + ".ZIP", "line " + number + " " + filler)) +
            "\r\n";
  }
  return text;
}

// The lines where the walks stop: spread over the file, and close together
// around where each range of a count on eight processors begins (at a
// block of 64 KiB on each eighth of the file).
std::vector<std::size_t> WalkTargets(const std::string& listing) {
  std::vector<std::size_t> line_starts = {0};
  for (std::size_t at = listing.find("\r\n"); at != std::string::npos; at = listing.find("\r\n", at + 2)) {
    line_starts.push_back(at + 2);
  }
  auto line_at = [&](std::size_t offset) {
    return static_cast<std::size_t>(std::lower_bound(line_starts.begin(), line_starts.end(), offset) -
                                    line_starts.begin());
  };
  const std::size_t lines = line_starts.size() - 1;
  std::vector<std::size_t> targets = {0, 1, 1000, lines - 1, lines};
  for (int i = 1; i < 16; ++i) targets.push_back(lines * static_cast<std::size_t>(i) / 16);
  for (std::size_t k = 1; k < 8; ++k) {
    const std::size_t boundary = listing.size() / 8 * k / (64 * 1024) * (64 * 1024);
    for (std::size_t line = line_at(boundary - 8 * 1024); line < line_at(boundary + 8 * 1024); line += 7) {
      targets.push_back(line);
    }
  }
  return targets;
}

// What a table gives for a count of `path` and for walks to `targets`, each
// on a channel opened anew that follows the count's index: the count or its
// failure, the line read right after it on the count's channel, then the
// line after each skip, or the failure.
std::vector<std::string> CountAndWalks(ChannelTable& channels, const std::string& path,
                                       const std::vector<std::size_t>& targets) {
  auto outcome = [](const std::function<std::string()>& read) {
    try {
      return read();
    } catch (const RunError& e) {
      return "!" + std::to_string(e.number());
    }
  };
  std::vector<std::string> outcomes;
  LineIndex index;
  channels.OpenChannel(path, 2, ChannelMode::kInput);
  outcomes.push_back(outcome([&] { return std::to_string(channels.CountLines(2, index)); }));
  outcomes.push_back(outcome([&] { return channels.ReadLine(2); }));
  channels.CloseChannel(2);
  for (std::size_t target : targets) {
    channels.OpenChannel(path, 1, ChannelMode::kInput);
    channels.FollowIndex(1, index);
    outcomes.push_back(outcome([&] {
      channels.SkipLines(1, target);
      return channels.ReadLine(1);
    }));
    channels.CloseChannel(1);
  }
  return outcomes;
}

// With the host's helper threads, a long listing gives the count, the
// failure and the walks of a table without helpers. A process allowed on a
// single processor starts no helper: the test then still checks that the
// two tables agree, without the ranges.
class LongListingsOnRealFiles : public ::testing::Test {
 protected:
  // Writes the listing, then waits until the host vouches for it: the count
  // goes through ranges only on a file last changed a second ago.
  std::string Settled(const std::string& listing) {
    scratch_.Put("AREA.LST", listing);
    ::usleep(1'100'000);
    return scratch_.Dos("AREA.LST");
  }

  void ExpectTheSameAsWithoutHelpers(const std::string& listing, const std::vector<std::size_t>& targets) {
    const std::string path = Settled(listing);
    CountedHelpers helpers;
    // Ranges of 1 MiB: the 10 MiB listing goes in as many ranges as the
    // processors allow, up to eight.
    const SplitPlan plan{.fewest_split_bytes = 2 * 1024 * 1024, .fewest_range_bytes = 1024 * 1024};
    ChannelTable ranges(*files_, &helpers, plan);
    ChannelTable one_pass(*files_);
    const std::vector<std::string> expected = CountAndWalks(one_pass, path, targets);
    const std::vector<std::string> got = CountAndWalks(ranges, path, targets);
    EXPECT_EQ(helpers.started, HelpersFor(listing.size(), plan));
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got[0], expected[0]) << "the count";
    EXPECT_EQ(got[1], expected[1]) << "the line read after the count";
    for (std::size_t i = 0; i < targets.size(); ++i) {
      EXPECT_EQ(got[i + 2], expected[i + 2]) << "the walk past " << targets[i] << " lines";
    }
  }

  testing::ScratchDir scratch_;
  std::unique_ptr<FileSystem> files_ = posix::MakeFileSystem();
};

TEST_F(LongListingsOnRealFiles, TheCountAndEveryWalkAreThoseOfOnePass) {
  const std::string listing = LongListing();
  ExpectTheSameAsWithoutHelpers(listing, WalkTargets(listing));
}

// A later range meets a line past the limit: the count fails with 5 at the
// same place, and the channel reads on from there alike.
TEST_F(LongListingsOnRealFiles, ALinePastTheLimitInALaterRangeFailsAlike) {
  std::string listing = LongListing();
  const std::size_t at = listing.find("\r\n", listing.size() * 3 / 4) + 2;
  listing.insert(at, std::string(kMaxReadValue + 500, 'x') + "\r\n");
  ExpectTheSameAsWithoutHelpers(listing, {10, 1000});
}

}  // namespace
}  // namespace lumbrix
