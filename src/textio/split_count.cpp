#include "textio/split_count.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "textio/channel_readers.h"
#include "textio/channel_stream.h"
#include "textio/line_index.h"
#include "textio/run_error.h"
#include "textio/text_bytes.h"

namespace lumbrix {
namespace {

constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t kNoOffset = std::numeric_limits<std::uint64_t>::max();
// Lines a range's count takes between looks at whether it has been told to stop.
constexpr std::size_t kLinesBetweenLooks = 4096;
// A range's first block is read with a small request at first: a line
// start is nearly always among its first few lines. Only a block without
// one is read whole.
constexpr std::size_t kProbeRequest = 4096;

// How a range's count ended.
enum class RangeEnd {
  kStopped,      // told to stop: an earlier range decides the count
  kReachedNext,  // at the next range's start, as a single pass would stand there
  kDataEnded,    // the data ended within the range: this range decides
  kFailed,       // a read failed within the range: this range decides
  kLost,         // anything else, on a file that cannot be the one it began on
};

// One range of the file and its count. Set up on the program's thread; from
// the start of the helpers until they are waited for, only the thread that
// takes it touches it.
struct Range {
  std::size_t number = 0;
  ReadPoint start;                   // its certain line start, as a channel stands there
  std::uint64_t next = kNoOffset;    // where the next range begins; none for the last
  std::unique_ptr<Channel> channel;  // null for the first, which the count's own channel reads
  LineIndex index;
  std::size_t lines = 0;
  RangeEnd end = RangeEnd::kStopped;
  std::exception_ptr failure;
  bool same_file = false;  // the file's version was the count's as the range ended
};

// The ranges of one count, a buffer for each thread that counts them after
// the first, the next range a thread may take, and the first of them that
// has decided the count.
struct SplitCount {
  std::vector<std::unique_ptr<Range>> ranges;
  std::vector<PageBuffer> buffers;
  std::atomic<std::size_t> next_to_take = 1;  // the first is the program's thread's own
  std::atomic<std::size_t> decided = std::numeric_limits<std::size_t>::max();

  // Notes that range `number` decides the count, unless an earlier one does.
  void Decide(std::size_t number) {
    std::size_t seen = decided.load(std::memory_order_relaxed);
    while (number < seen && !decided.compare_exchange_weak(seen, number, std::memory_order_relaxed)) {
    }
  }
  bool Stopped(std::size_t number) const { return decided.load(std::memory_order_relaxed) < number; }
};

// Where, in the block read at `data`, a line starts for certain: after the
// block's first carriage return whose byte before it is in the block and no
// line feed (after which a carriage return ends no line), and whose byte
// after it is in the block too, so that the line feed of the line end is
// known. Nothing when the block has no such place.
std::optional<std::size_t> CertainLineStart(std::string_view data) {
  for (std::size_t at = data.find(static_cast<char>(kCarriageReturn), 1);
       at != std::string_view::npos && at + 1 < data.size();
       at = data.find(static_cast<char>(kCarriageReturn), at + 1)) {
    if (static_cast<unsigned char>(data[at - 1]) == kLineFeed) continue;
    return at + 1 + (static_cast<unsigned char>(data[at + 1]) == kLineFeed ? 1 : 0);
  }
  return std::nullopt;
}

// Reads the block at `offset` on `channel` and stands at the first certain
// line start in it. False when it holds none, or the read fails (a single
// pass meets that failure itself, if it comes to it).
bool StandAtCertainLineStart(Channel& channel, std::uint64_t offset) {
  for (const std::size_t request : {kProbeRequest, kLargeRefill}) {
    try {
      channel.Resume({.block_offset = offset, .request = static_cast<std::uint32_t>(request)});
    } catch (const RunError&) {
      return false;
    }
    if (const std::optional<std::size_t> at = CertainLineStart(channel.Buffered())) {
      channel.Advance(*at);
      return true;
    }
  }
  return false;
}

// Whether a file of `version` is one the plan splits: settled, and as long
// as the plan's shortest split.
bool SplitsAtAll(const std::optional<FileVersion>& version, const SplitPlan& plan) {
  return version && version->settled && version->size >= plan.fewest_split_bytes && plan.fewest_range_bytes != 0;
}

// The number of ranges for a file of `version` that the plan splits,
// counted by `threads`: each of at least the plan's bytes, up to the plan's
// number for each thread.
std::size_t RangesFor(const FileVersion& version, std::size_t threads, const SplitPlan& plan) {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(version.size / plan.fewest_range_bytes, threads * plan.ranges_per_thread));
}

// The ranges of a file of `version` split `wanted` ways, each after the
// first with a handle of its own and its certain line start, found by one
// channel that reads each range's first block in turn; and a buffer for
// each of `threads` but the program's own first. Fewer ranges where one
// holds no such start; none when the host gives no second handle on the
// file.
void PrepareRanges(const Channel& in, const FileVersion& version, std::size_t wanted, std::size_t threads,
                   SplitCount& count) {
  std::unique_ptr<FileHandle> probe_file = in.OpenAgain();
  if (!probe_file) return;
  Channel probe(std::move(probe_file), ChannelMode::kInput, PageBuffer(kLargestRefill));
  if (probe.Version() != version) return;
  count.ranges.push_back(std::make_unique<Range>());
  std::uint64_t last_start = 0;
  for (std::size_t k = 1; k < wanted; ++k) {
    const std::uint64_t boundary = version.size / wanted * k / kLargeRefill * kLargeRefill;
    const std::uint64_t next_boundary = k + 1 < wanted ? version.size / wanted * (k + 1) : version.size;
    if (!StandAtCertainLineStart(probe, boundary)) continue;
    const std::uint64_t start = probe.Offset();
    if (start >= next_boundary || start <= last_start) continue;
    std::unique_ptr<FileHandle> file = in.OpenAgain();
    if (!file) {
      count.ranges.clear();
      return;
    }
    auto range = std::make_unique<Range>();
    range->start = probe.Point();
    range->channel = std::make_unique<Channel>(std::move(file), ChannelMode::kInput, PageBuffer());
    if (range->channel->Version() != version) continue;
    count.ranges.back()->next = start;
    last_start = start;
    count.ranges.push_back(std::move(range));
  }
  for (std::size_t k = 0; k < count.ranges.size(); ++k) {
    count.ranges[k]->number = k;
    count.ranges[k]->index.Begin(version, count.ranges.size());
  }
  const std::size_t buffers = std::min(threads, count.ranges.size());
  if (buffers > 0) count.buffers.push_back(probe.ReleaseBuffer());
  while (count.buffers.size() < buffers) count.buffers.emplace_back(kLargestRefill);
}

bool SameFile(const Channel& in, const FileVersion& version) noexcept {
  try {
    return in.Version() == version;
  } catch (...) {
    return false;
  }
}

// Counts `range` on `in` from its start (where `in` stands already for the
// first) to the next range's start or the end of the data, whichever comes
// first; nothing for a range after one that has decided.
void CountRange(Range& range, Channel& in, const FileVersion& version, SplitCount& count) noexcept {
  try {
    if (range.number > 0 && !count.Stopped(range.number)) in.Resume(range.start);
    for (;;) {
      if (count.Stopped(range.number)) break;
      const std::size_t taken = SkipLinesFrom(in, kLinesBetweenLooks, {&range.index, range.lines, range.next});
      range.lines += taken;
      if (taken == kLinesBetweenLooks) continue;
      if (in.Offset() == range.next) {
        range.end = RangeEnd::kReachedNext;
      } else if (in.AtEnd()) {
        range.end = RangeEnd::kDataEnded;
        count.Decide(range.number);
      } else {
        range.end = RangeEnd::kLost;
      }
      break;
    }
  } catch (...) {
    range.failure = std::current_exception();
    range.end = RangeEnd::kFailed;
    count.Decide(range.number);
  }
  range.same_file = SameFile(in, version);
}

// While it lives, a failed allocation raises std::bad_alloc at once rather
// than through the program's new handler, which spends the memory held back
// for the end of a run: the ranges are only worth their memory where that is
// to be had as it stands, and a count without them is whole too.
class PlainAllocations {
 public:
  PlainAllocations() : saved_(std::set_new_handler(nullptr)) {}
  PlainAllocations(const PlainAllocations&) = delete;
  PlainAllocations& operator=(const PlainAllocations&) = delete;
  ~PlainAllocations() { std::set_new_handler(saved_); }

 private:
  std::new_handler saved_;
};

// Takes the ranges not yet taken, one after the other, and counts each on
// its own channel through the buffer `buffer` of the count: the work of
// every helper, and of the program's thread once it has counted the first.
// A thread whose processor is busy with other work takes fewer. A range
// that decides keeps the buffer, for the count's channel to take over
// (nothing after it counts).
void CountRangesLeft(const FileVersion& version, SplitCount& count, std::size_t buffer) noexcept {
  PageBuffer& mine = count.buffers[buffer];
  for (;;) {
    const std::size_t k = count.next_to_take.fetch_add(1, std::memory_order_relaxed);
    if (k >= count.ranges.size()) return;
    Range& range = *count.ranges[k];
    range.channel->UseBuffer(std::move(mine));
    CountRange(range, *range.channel, version, count);
    if (range.end == RangeEnd::kDataEnded || range.end == RangeEnd::kFailed) return;
    mine = range.channel->ReleaseBuffer();
  }
}

// The helpers of a count, each waited for on every way out of it. On a way
// out by a failure, each is told to stop first.
class RangeHelpers {
 public:
  explicit RangeHelpers(SplitCount& count) : count_(count) {}
  RangeHelpers(const RangeHelpers&) = delete;
  RangeHelpers& operator=(const RangeHelpers&) = delete;
  ~RangeHelpers() {
    if (!helpers_.empty()) count_.Decide(0);
    WaitForAll();
  }

  // Starts `wanted` helpers on the ranges after the first. False when one
  // cannot be had: the count is then not split, and those started are
  // stopped.
  bool StartAll(Helpers& helpers, std::size_t wanted, const FileVersion& version) {
    const PlainAllocations plain;
    try {
      helpers_.reserve(wanted);
      for (std::size_t k = 1; k <= wanted; ++k) {
        std::unique_ptr<HelperThread> helper =
            helpers.Start([&version, &count = count_, k] { CountRangesLeft(version, count, k); });
        if (!helper) {
          count_.Decide(0);
          WaitForAll();
          return false;
        }
        helpers_.push_back(std::move(helper));
      }
      return true;
    } catch (const std::bad_alloc&) {
      count_.Decide(0);
      WaitForAll();
      return false;
    }
  }
  void WaitForAll() { helpers_.clear(); }

 private:
  SplitCount& count_;
  std::vector<std::unique_ptr<HelperThread>> helpers_;
};

// The count in one pass, from the file's first byte, on a channel that may
// have read.
std::size_t CountInOnePass(Channel& in, LineIndex& index) {
  if (!in.Untouched()) in.Resume({.block_offset = 0, .request = static_cast<std::uint32_t>(kSmallRefill)});
  return SkipLinesFrom(in, kAllLines, {&index});
}

// The count the ranges give, in file order: each range's lines and
// checkpoints follow those before it, up to the first range that decides.
std::size_t JoinRanges(Channel& in, LineIndex& index, const SplitCount& count) {
  std::size_t lines = 0;
  for (const std::unique_ptr<Range>& range : count.ranges) {
    index.Append(range->index, lines);
    lines += range->lines;
    if (range->end == RangeEnd::kReachedNext) continue;
    if (range->channel) in.TakeOver(*range->channel);
    if (range->end == RangeEnd::kFailed) std::rethrow_exception(range->failure);
    return lines;
  }
  return lines;  // not reached: the last range has no next start to reach
}

// True when each range up to the one that decides ended as a single pass
// would have there, on the file the count began on.
bool RangesHold(const SplitCount& count) {
  const std::size_t decided = count.decided.load();
  if (decided >= count.ranges.size()) return false;
  for (std::size_t k = 0; k <= decided; ++k) {
    const Range& range = *count.ranges[k];
    if (!range.same_file || (k < decided && range.end != RangeEnd::kReachedNext)) return false;
  }
  return true;
}

}  // namespace

std::size_t CountLinesInRanges(Channel& in, LineIndex& index, Helpers& helpers, const SplitPlan& plan) {
  const std::optional<FileVersion> version = index.version();
  // A short listing is counted in one pass without asking the host anything.
  if (!SplitsAtAll(version, plan)) return SkipLinesFrom(in, kAllLines, {&index});
  // One thread a processor the process may use, the program's own among
  // them, up to the plan's most.
  const std::size_t threads = std::min(helpers.ProcessorsAllowed(), plan.most_threads);
  const std::size_t wanted = RangesFor(*version, threads, plan);
  if (wanted < 2 || threads < 2) return SkipLinesFrom(in, kAllLines, {&index});

  SplitCount count;
  try {
    const PlainAllocations plain;
    PrepareRanges(in, *version, wanted, threads, count);
  } catch (const std::bad_alloc&) {
    count.ranges.clear();
  }
  if (count.ranges.size() < 2) return SkipLinesFrom(in, kAllLines, {&index});
  {
    RangeHelpers started(count);
    if (!started.StartAll(helpers, count.buffers.size() - 1, *version)) return SkipLinesFrom(in, kAllLines, {&index});
    CountRange(*count.ranges.front(), in, *version, count);
    if (count.ranges.front()->end == RangeEnd::kReachedNext) CountRangesLeft(*version, count, 0);
    started.WaitForAll();
  }
  if (!RangesHold(count)) return CountInOnePass(in, index);
  return JoinRanges(in, index, count);
}

}  // namespace lumbrix
