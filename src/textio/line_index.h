// Checkpoints that a count of a file's lines leaves for a later reading of
// the same file, so that the walk to a line far down a listing need not read
// again what the count has just read.
//
// Every so many lines the count notes where its channel stood at that line
// start (the block it held and the byte in it). A later channel on the same
// file may go straight to the last checkpoint before the line it must reach
// and read on from there: it reads the same block again with the same
// request and takes every later byte as it would have taken them reading
// from the start. That holds only while the file holds the same bytes, so
// the index is used only when the file is certainly unchanged since the
// count: the same regular file (device and inode), of the same size, with
// the same times to the nanosecond, at the start and the end of the count,
// when the walk opens it, and before and after the read of each jump; last
// changed more than a second before the count began; and read to its end in
// exactly as many bytes as its size. Anything else (a pipe, a device, a file
// changed or touched since the count, a count that failed) leaves the walk
// to read from the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "textio/channel_stream.h"

namespace lumbrix {

class LineIndex {
 public:
  // At most this many checkpoints are kept: when the table is full every
  // other one goes and the spacing doubles, so a file of any length costs
  // the same few tens of KiB.
  static constexpr std::size_t kMostCheckpoints = 1024;

  struct Checkpoint {
    std::uint64_t lines = 0;  // the whole lines taken before this line start
    ReadPoint point;
  };

  // For the count, on a channel that has read nothing yet: forgets what the
  // index held and notes the file's version as the count begins.
  void Begin(const Channel& in);
  // The same for a count that begins further into the file, on a file that
  // has `version`. One that reads only one of `share` ranges of the file
  // keeps at most a `share`-th as many checkpoints: the ranges together keep
  // as many as one whole count, in as much memory.
  void Begin(std::optional<FileVersion> version, std::size_t share = 1);
  // For the count, at every line start: notes `point`, where its channel
  // stands `lines` whole lines into the file, when a checkpoint is due.
  void Offer(std::uint64_t lines, const ReadPoint& point);
  // For the count, when it has taken every line: the index is usable from
  // here on only if the file is certainly the one it began on, unchanged.
  void Finish(const Channel& in);
  // For a count that took over, `lines` whole lines into the file, what a
  // count of the rest found: its checkpoints follow this index's.
  void Append(const LineIndex& rest, std::uint64_t lines);
  // The file's version as the count began; nothing for a file without one.
  const std::optional<FileVersion>& version() const { return version_; }

  // True when the index comes from a count that finished and `version` is
  // the one the file had throughout that count.
  bool Vouches(const std::optional<FileVersion>& version) const { return usable_ && version == version_; }
  // The last checkpoint at or before `line` whole lines, or null.
  const Checkpoint* Before(std::uint64_t line) const;
  const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }

 private:
  std::optional<FileVersion> version_;
  bool usable_ = false;
  std::vector<Checkpoint> checkpoints_;
  std::size_t most_ = kMostCheckpoints;
  std::uint64_t spacing_ = 1;  // lines from one checkpoint to the next, at least

  // Keeps every other checkpoint and doubles the spacing.
  void Thin();
};

// A channel's reading along an index: the index, and the whole lines the
// channel has taken since it was opened.
class IndexCursor {
 public:
  explicit IndexCursor(LineIndex index) : index_(std::move(index)) {}

  // Before `count` lines are skipped on `in`, which stands at the start of
  // the next line: moves `in` to the last checkpoint at or before the line
  // to reach, when one lies beyond the block `in` holds and the file still
  // has the index's version. Gives the lines left to skip from where `in`
  // stands then. Afterwards `lost()` tells whether the file may no longer
  // hold the bytes the count read, so that the index must not be followed
  // any further: a change found before the jump leaves `in` where it stood;
  // one found after the read of the checkpoint's block (the file's version
  // is no longer the index's, or the block came back other than the count
  // read it) puts `in` back at the file's first byte, as a channel that has
  // read nothing, and gives every line taken so far and `count` more.
  std::size_t JumpTowards(Channel& in, std::size_t count);
  // Counts lines taken by reading them.
  void Took(std::size_t lines) { line_ += lines; }
  bool lost() const { return lost_; }

 private:
  LineIndex index_;
  std::uint64_t line_ = 0;
  bool lost_ = false;
};

}  // namespace lumbrix
