#include "textio/split_count.h"

#include <atomic>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "textio/channel_readers.h"
#include "textio/channel_stream.h"
#include "textio/line_index.h"
#include "textio/line_scan.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();
// Lines a count takes between looks at whether it has been told to stop.
constexpr std::size_t kLinesBetweenLooks = 4096;
// The bytes the count reads alone before it sets the second half going: by
// then it reads in large blocks, and where each of the blocks to come lies
// is known ahead.
constexpr std::uint64_t kReadAlone = 4 * kLargeRefill;

// The second half's count. Set up by the program's thread; from the start
// of the helper until it is waited for, only the helper touches it, but for
// `stop`.
struct SecondHalf {
  std::unique_ptr<Channel> channel;
  LineIndex index;
  FileVersion version;  // the file's, as the whole count began
  ReadPoint start;      // where the second half's count began
  std::size_t lines = 0;
  bool counted = false;  // to the end of the data, without a failure, on the same file
  std::atomic<bool> stop = false;
};

// Where, in the first block read at `data`, a line starts for certain: after
// the block's first carriage return, when the byte before it is in the
// block and no line feed (after which a carriage return ends no line) and
// the byte after it is in the block too, so that the line feed of the line
// end is known. Nothing when the block has no such place.
std::optional<std::size_t> CertainLineStart(std::string_view data) {
  const std::size_t at = data.find(static_cast<char>(kCarriageReturn));
  if (at == std::string_view::npos || at == 0 || at + 1 >= data.size()) return std::nullopt;
  if (static_cast<unsigned char>(data[at - 1]) == kLineFeed) return std::nullopt;
  return at + 1 + (static_cast<unsigned char>(data[at + 1]) == kLineFeed ? 1 : 0);
}

// Opens the file of `in` again and stands at the first certain line start of
// the block half way between where `in` will read next and the file's end,
// on the grid of blocks `in` reads in from now on. Nothing when the file or
// the host does not allow it.
std::unique_ptr<SecondHalf> PrepareSecondHalf(const Channel& in, const FileVersion& version, const SplitPlan& plan) {
  const ReadPoint now = in.Point();
  // Every block from here on is a large one, as long as each holds a
  // carriage return: the second half's block is on that grid.
  if (now.next_request != kLargeRefill) return nullptr;
  const std::uint64_t next_block = now.block_offset + now.got;
  if (version.size < next_block || version.size - next_block < plan.fewest_bytes / 2) return nullptr;
  const std::uint64_t middle = next_block + (version.size - next_block) / 2 / kLargeRefill * kLargeRefill;

  std::unique_ptr<FileHandle> file = in.OpenAgain();
  if (!file) return nullptr;
  auto half = std::make_unique<SecondHalf>();
  half->channel = std::make_unique<Channel>(std::move(file), ChannelMode::kInput, PageBuffer(kLargestRefill));
  half->version = version;
  if (half->channel->Version() != version) return nullptr;
  try {
    half->channel->Resume({.block_offset = middle, .request = static_cast<std::uint32_t>(kLargeRefill)});
  } catch (const RunError&) {
    return nullptr;  // the count in one pass meets this failure itself, if it comes to it
  }
  const std::optional<std::size_t> line_start = CertainLineStart(half->channel->Buffered());
  if (!line_start) return nullptr;
  half->channel->Advance(*line_start);
  half->start = half->channel->Point();
  half->index.Begin(version);
  half->index.KeepHalf();
  return half;
}

// The helper's work: the count from the second half's line start to the end.
void CountSecondHalf(SecondHalf& half) noexcept {
  try {
    for (;;) {
      if (half.stop.load(std::memory_order_relaxed)) return;
      const std::size_t taken = SkipLinesFrom(*half.channel, kLinesBetweenLooks, {&half.index, half.lines});
      half.lines += taken;
      if (taken < kLinesBetweenLooks) break;
    }
    half.counted = half.channel->Version() == half.version;
  } catch (...) {
    // Whatever failed here, the count in one pass meets it when it reads on.
  }
}

// While it lives, a failed allocation raises std::bad_alloc at once rather
// than through the program's new handler, which spends the memory held back
// for the end of a run: the second half is only worth its memory where that
// is to be had as it stands, and a count without it is whole too.
class PlainAllocations {
 public:
  PlainAllocations() : saved_(std::set_new_handler(nullptr)) {}
  PlainAllocations(const PlainAllocations&) = delete;
  PlainAllocations& operator=(const PlainAllocations&) = delete;
  ~PlainAllocations() { std::set_new_handler(saved_); }

 private:
  std::new_handler saved_;
};

// Sets the second half up and starts the helper on it; nothing started when
// the file, the host or the memory does not allow it.
std::unique_ptr<HelperThread> StartSecondHalf(const Channel& in, const FileVersion& version, const SplitPlan& plan,
                                              Helpers& helpers, std::unique_ptr<SecondHalf>& half) {
  const PlainAllocations plain;
  try {
    half = PrepareSecondHalf(in, version, plan);
    if (!half) return nullptr;
    return helpers.Start([&second = *half] { CountSecondHalf(second); });
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Tells the helper to stop and waits for it, on every way out of the count.
class HelperStop {
 public:
  HelperStop(SecondHalf& half, std::unique_ptr<HelperThread>& helper) : half_(half), helper_(helper) {}
  HelperStop(const HelperStop&) = delete;
  HelperStop& operator=(const HelperStop&) = delete;
  ~HelperStop() { StopNow(); }
  void StopNow() {
    half_.stop.store(true, std::memory_order_relaxed);
    helper_.reset();
  }

 private:
  SecondHalf& half_;
  std::unique_ptr<HelperThread>& helper_;
};

}  // namespace

std::size_t CountLinesInHalves(Channel& in, LineIndex& index, Helpers& helpers, const SplitPlan& plan) {
  const std::optional<FileVersion> version = index.version();
  if (!version || !version->settled || version->size < plan.fewest_bytes) {
    return SkipLinesFrom(in, kAllLines, {&index});
  }
  std::size_t lines = 0;
  while (in.BytesRead() < kReadAlone) {
    const std::size_t taken = SkipLinesFrom(in, kLinesBetweenLooks, {&index, lines});
    lines += taken;
    if (taken < kLinesBetweenLooks) return lines;
  }
  std::unique_ptr<SecondHalf> half;
  std::unique_ptr<HelperThread> helper = StartSecondHalf(in, *version, plan, helpers, half);
  if (!helper) return lines + SkipLinesFrom(in, kAllLines, {&index, lines});
  HelperStop stop(*half, helper);
  index.KeepHalf();

  // Up to the block where the second half began, then a line at a time to
  // its line start. A count that meets the end of the data first is whole.
  const ReadPoint& start = half->start;
  lines += SkipLinesFrom(in, kAllLines, {&index, lines, start.block_offset});
  if (in.Point().block_offset < start.block_offset) return lines;
  while (in.Point().block_offset == start.block_offset && in.Point().position < start.position) {
    const std::size_t taken = SkipLinesFrom(in, 1, {&index, lines});
    if (taken == 0) return lines;
    lines += taken;
  }
  if (in.Point() == start) {
    helper.reset();  // the second half is counted to its end
    // ... on the file the first half has read, still unchanged.
    if (half->counted && in.Version() == half->version) {
      index.Append(half->index, lines);
      in.TakeOver(*half->channel);
      return lines + half->lines;
    }
  }
  stop.StopNow();
  return lines + SkipLinesFrom(in, kAllLines, {&index, lines});
}

}  // namespace lumbrix
