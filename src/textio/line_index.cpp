#include "textio/line_index.h"

#include <algorithm>
#include <limits>

namespace lumbrix {
namespace {

// The first block of a file, as a channel that has read nothing reads it:
// from offset 0, with the first refill's request, standing at its first byte.
constexpr ReadPoint kFromTheStart{.block_offset = 0, .request = kSmallRefill};

}  // namespace

void LineIndex::Begin(const Channel& in) { Begin(in.Untouched() ? in.Version() : std::nullopt); }

void LineIndex::Begin(std::optional<FileVersion> version, std::size_t share) {
  version_ = version;
  usable_ = false;
  checkpoints_.clear();
  most_ = std::max<std::size_t>(kMostCheckpoints / std::max<std::size_t>(share, 1), 2);
  checkpoints_.reserve(most_);
  spacing_ = 1;
}

void LineIndex::Offer(std::uint64_t lines, const ReadPoint& point) {
  if (!version_ || lines == 0) return;
  if (!checkpoints_.empty()) {
    const Checkpoint& last = checkpoints_.back();
    // One checkpoint a block at most: within a block the skip is quick.
    if (lines < last.lines + spacing_ || point.block_offset == last.point.block_offset) return;
  }
  if (checkpoints_.size() >= most_) {
    Thin();
    if (lines < checkpoints_.back().lines + spacing_) return;
  }
  checkpoints_.push_back({lines, point});
}

void LineIndex::Thin() {
  // Every other one goes; those kept lie twice as far apart as before.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < checkpoints_.size(); i += 2) checkpoints_[kept++] = checkpoints_[i];
  checkpoints_.resize(kept);
  spacing_ = std::max(2 * spacing_,
                      (checkpoints_.back().lines - checkpoints_.front().lines) / std::max<std::size_t>(kept - 1, 1));
}

void LineIndex::Append(const LineIndex& rest, std::uint64_t lines) {
  most_ = kMostCheckpoints;
  for (const Checkpoint& later : rest.checkpoints_) {
    if (!checkpoints_.empty() && later.point.block_offset <= checkpoints_.back().point.block_offset) continue;
    if (checkpoints_.size() >= most_) Thin();
    checkpoints_.push_back({lines + later.lines, later.point});
  }
}

void LineIndex::Finish(const Channel& in) {
  // A file whose reads to the end give another number of bytes than its
  // size (a file the host makes up as it is read) has no version to trust.
  const bool size_holds =
      version_ && (in.FileEnded() ? in.BytesRead() == version_->size : in.BytesRead() <= version_->size);
  usable_ = version_ && version_->settled && size_holds && in.Version() == version_;
  if (!usable_) checkpoints_.clear();
}

const LineIndex::Checkpoint* LineIndex::Before(std::uint64_t line) const {
  auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), line,
                                [](std::uint64_t wanted, const Checkpoint& c) { return wanted < c.lines; });
  return after == checkpoints_.begin() ? nullptr : &*(after - 1);
}

std::size_t IndexCursor::JumpTowards(Channel& in, std::size_t count) {
  const std::uint64_t target = count > std::numeric_limits<std::uint64_t>::max() - line_
                                   ? std::numeric_limits<std::uint64_t>::max()
                                   : line_ + count;
  const LineIndex::Checkpoint* checkpoint = index_.Before(target);
  if (checkpoint == nullptr || checkpoint->lines <= line_ ||
      checkpoint->point.block_offset <= in.Point().block_offset) {
    return count;
  }
  // Once more, just before the jump: the file may have changed since the
  // walk opened it. The channel still stands where reading from the start
  // has brought it, so it simply reads on.
  if (!index_.Vouches(in.Version())) {
    lost_ = true;
    return count;
  }
  const bool same_block = in.Resume(checkpoint->point);
  // And again after the read: only a version that was the count's both
  // before and after it vouches for the block read in between. A change
  // that came in between leaves the channel in a block of another file, at
  // a line number that file need not have there, so the walk goes back to
  // the file's first byte and takes every line from there.
  if (!same_block || !index_.Vouches(in.Version())) {
    lost_ = true;
    in.Resume(kFromTheStart);
    return static_cast<std::size_t>(std::min<std::uint64_t>(target, std::numeric_limits<std::size_t>::max()));
  }
  const std::uint64_t jumped = checkpoint->lines - line_;
  line_ = checkpoint->lines;
  return count - static_cast<std::size_t>(jumped);
}

}  // namespace lumbrix
