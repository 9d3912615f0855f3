// One open channel: its file, its mode and the buffer through which its
// bytes move. Input is taken a byte at a time with one byte of put-back, or
// a run of buffered bytes at a time; output is collected and handed to the
// file a full buffer at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "textio/channels.h"

namespace lumbrix {

// Bytes asked of the file at the first refill of an input buffer, and after
// a buffer that held no carriage return: one value that runs on without a
// line end moves through the file a block at a time, so a read that overruns
// the value limit stops within a block of it.
inline constexpr std::size_t kSmallRefill = kChannelBufferSize;
// Bytes asked of the file after a buffer that held a carriage return: a file
// of lines is read in large blocks, so a long listing costs few host reads.
inline constexpr std::size_t kLargeRefill = 64 * 1024;

class Channel {
 public:
  Channel(std::unique_ptr<FileHandle> file, ChannelMode mode);
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  ChannelMode mode() const { return mode_; }
  // Equal for two channels exactly when they reach the same file.
  std::string Identity() const { return file_->Identity(); }

  // The next byte of input, or nothing once the data has ended: the file
  // has no more bytes or the next one is the end-of-file mark, which stays
  // untaken. The end, once met, is met again by every later call. Raises
  // the mapped read failure when the file refuses a refill.
  std::optional<unsigned char> Take() {
    if (position_ == data_end_ && !Refill()) return std::nullopt;
    return static_cast<unsigned char>(buffer_[position_++]);
  }
  // Gives back the byte the last Take returned (or the last byte Advance
  // passed over); the next Take returns it again.
  void PutBack();
  // True when the data has ended. Takes nothing.
  bool AtEnd() { return position_ == data_end_ && !Refill(); }

  // The data standing in the buffer from the read position on, up to the
  // end-of-file mark when the buffer holds one; refills the buffer first
  // when it is used up. Empty exactly when the data has ended, which counts
  // as meeting the end as Take does. Takes nothing.
  std::string_view Buffered() {
    if (position_ == data_end_ && !Refill()) return {};
    return {buffer_.data() + position_, data_end_ - position_};
  }
  // Takes the first `count` bytes of those the last Buffered() showed.
  void Advance(std::size_t count) { position_ += count; }

  // Collects output bytes, handing the buffer to the file each time it is
  // full. A character device drops the end-of-file mark.
  void Write(std::string_view bytes);
  // Hands what the buffer holds to the file, first cutting the file's old
  // content if that has not happened yet. The buffer is empty afterwards
  // even when the file refuses the bytes (they are lost then).
  void WriteOut();

 private:
  // Called with every buffered byte of data taken. Reads the next block
  // unless the data has ended; false when it has (and from then on).
  bool Refill();

  std::unique_ptr<FileHandle> file_;
  ChannelMode mode_;
  bool device_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;  // input: the next byte to take
  std::size_t data_end_ = 0;  // input: where the end-of-file mark stands, else filled_
  std::size_t filled_ = 0;    // bytes the buffer holds
  std::size_t refill_size_ = kSmallRefill;
  bool ended_ = false;  // input: the data has ended
  bool cut_ = false;    // output: the old content is gone
};

// Searching buffered bytes for line ends, many bytes in one step where the
// processor allows; elsewhere one at a time, with the same results.

// Bytes that SkipPlainLines looks at together.
inline constexpr std::size_t kLineEndBlock = 64;

// Skips lines of `data`, which starts at a line start, for as long as the
// line rules come down to "every carriage return ends one line": every line
// feed stands right after a carriage return (and so belongs to that line
// end) and no line comes near the value limit. Goes on through `data` a
// block at a time, up to `most` lines, stopping before the first block
// where that does not hold and at the last block of `data`, so that the
// exact reader takes the line there. Gives the bytes of the whole lines
// skipped, their line ends included, and sets `lines` to their number.
// Uses the widest search of LineSearches().
std::size_t SkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines);

// How many bytes SkipPlainLines compares in one step. All give the same
// results; tests hold each of them to the one-byte search.
enum class LineSearch { kBytes, kSixteen, kThirtyTwo };
// The searches this processor can make, narrowest first.
std::vector<LineSearch> LineSearches();
std::size_t SkipPlainLines(LineSearch search, std::string_view data, std::size_t most, std::size_t& lines);

}  // namespace lumbrix
