// One open channel: its file, its mode and the buffer through which its
// bytes move. Input is taken a byte at a time with one byte of put-back, or
// a run of buffered bytes at a time; output is collected and handed to the
// file a full buffer at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "textio/channel_limits.h"
#include "textio/line_scan.h"

namespace lumbrix {

class IndexCursor;

// Bytes asked of the file at the first refill of an input buffer, and after
// a buffer that held no carriage return: one value that runs on without a
// line end moves through the file a block at a time, so a read that overruns
// the value limit stops within a block of it.
inline constexpr std::size_t kSmallRefill = kChannelBufferSize;
// Bytes asked of the file after a buffer that held a carriage return: a file
// of lines is read in large blocks, so a long listing costs few host reads.
// (Larger blocks save a little more time on one thread, but a long count
// reads up to eight ranges at once, each through a buffer of its own, and
// the program may take no more memory than that.)
inline constexpr std::size_t kLargeRefill = 64 * 1024;
// The largest block a channel asks for: the size of an input buffer.
inline constexpr std::size_t kLargestRefill = kLargeRefill;

// Where a channel's input stands, as its file was read: the block its buffer
// holds and the next byte to take in it. A channel on the same bytes that
// reads that block again and stands at that byte reads on exactly as this
// one would, block for block.
struct ReadPoint {
  std::uint64_t block_offset = 0;  // where the block starts in the file
  std::uint32_t request = 0;       // the bytes its read asked for
  std::uint32_t got = 0;           // the bytes that read gave
  std::uint32_t position = 0;      // the next byte to take, from the block's start
  std::uint32_t next_request = 0;  // the bytes the refill after this block asks for

  bool operator==(const ReadPoint&) const = default;
};

// A channel's buffer. One that holds a page or more starts at a memory
// page: the host copies a file's blocks into such a place faster than into
// one a few bytes off. A smaller one (an output channel's) shares the pages
// of other small allocations rather than taking a fresh page of its own.
class PageBuffer {
 public:
  static constexpr std::size_t kAlignment = 4096;
  PageBuffer() = default;
  explicit PageBuffer(std::size_t size) : bytes_(Allocate(size), Delete(size >= kAlignment)), size_(size) {}

  char* data() { return bytes_.get(); }
  std::size_t size() const { return size_; }
  char& operator[](std::size_t at) { return bytes_[at]; }

 private:
  static char* Allocate(std::size_t size) {
    if (size < kAlignment) return new char[size];
    return new (std::align_val_t{kAlignment}) char[size];
  }
  struct Delete {
    constexpr Delete() noexcept : page_aligned(false) {}
    constexpr explicit Delete(bool aligned) noexcept : page_aligned(aligned) {}
    bool page_aligned;
    void operator()(char* bytes) const {
      if (page_aligned) {
        ::operator delete[](bytes, std::align_val_t{kAlignment});
      } else {
        delete[] bytes;
      }
    }
  };
  std::unique_ptr<char[], Delete> bytes_;
  std::size_t size_ = 0;
};

class Channel {
 public:
  // An input channel reads through `buffer`, which holds at least
  // kLargestRefill bytes; an output channel makes its own.
  Channel(std::unique_ptr<FileHandle> file, ChannelMode mode, PageBuffer buffer);
  ~Channel();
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
    if (position_ == end_ && !Refill()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(buffer_[position_]);
    if (byte == kEndOfFileMark) return std::nullopt;
    ++position_;
    return byte;
  }
  // Gives back the byte the last Take returned (or the last byte Advance
  // passed over); the next Take returns it again.
  void PutBack();
  // True when the data has ended. Takes nothing.
  bool AtEnd() { return (position_ == end_ && !Refill()) || buffer_[position_] == kEndOfFileMark; }

  // The bytes standing in the buffer from the read position on; refills the
  // buffer first when it is used up. Empty exactly when the data has ended,
  // which counts as meeting the end as Take does. The bytes shown may hold
  // the end-of-file mark, where the data ends: whoever looks through them
  // stops there (the searches of line_scan.h do). Takes nothing.
  std::string_view Buffered() {
    if ((position_ == end_ && !Refill()) || buffer_[position_] == kEndOfFileMark) return {};
    return {buffer_.data() + position_, end_ - position_};
  }
  // Takes the first `count` bytes of those the last Buffered() showed, none
  // of them at or after an end-of-file mark.
  void Advance(std::size_t count) { position_ += count; }

  // Where the input stands. Meant for a channel that has read a block and
  // stands at a byte of it or right after its last.
  ReadPoint Point() const;
  // Reads the block of `point` again, from the same offset with the same
  // request, and stands at its byte. True when the file gave as many bytes
  // as it did at `point`; otherwise the channel reads on from what the file
  // gave now (a file that changes while it is read gives no certain result
  // either way). Raises the mapped failure when the file refuses.
  bool Resume(const ReadPoint& point);
  // The file's version now; nothing for a pipe or a device.
  std::optional<FileVersion> Version() const { return file_->Version(); }
  // A second handle on the channel's file, reading from the file's start
  // (see FileHandle::OpenAgain); nothing where the host gives none.
  std::unique_ptr<FileHandle> OpenAgain() const { return file_->OpenAgain(); }
  // Goes on as `other`, an input channel on the same file, stands: with its
  // file, its buffer and its place in the file, block for block. `other` is
  // left with this channel's and is not used again.
  void TakeOver(Channel& other);
  // The bytes the file has given so far, and whether a read has found its
  // end (rather than the data ending at the end-of-file mark).
  std::uint64_t BytesRead() const { return block_offset_ + got_; }
  // The offset in the file of the next byte to take.
  std::uint64_t Offset() const { return block_offset_ + position_; }
  bool FileEnded() const { return file_ended_; }
  // True while the channel has read nothing of its file.
  bool Untouched() const { return block_offset_ == 0 && got_ == 0 && !ended_; }

  // The index the channel's line reads follow (see line_index.h). Taken out
  // for the length of each read and put back only when the read completes:
  // a read that fails, or any read but whole lines, ends the following.
  void Follow(std::unique_ptr<IndexCursor> cursor);
  std::unique_ptr<IndexCursor> Unfollow();

  // Gives up the channel's buffer, for the next channel to use: its memory
  // is then already mapped and in the cache. The channel is not used again
  // until it is given another (UseBuffer).
  PageBuffer ReleaseBuffer() { return std::move(buffer_); }
  // Gives an input channel made without a buffer, or one that has given its
  // own up, the buffer to read through from its next Resume on.
  void UseBuffer(PageBuffer buffer) { buffer_ = std::move(buffer); }

  // Collects output bytes, handing the buffer to the file each time it is
  // full. A character device drops the end-of-file mark.
  void Write(std::string_view bytes);
  // Hands what the buffer holds to the file, first cutting the file's old
  // content if that has not happened yet. The buffer is empty afterwards
  // even when the file refuses the bytes (they are lost then).
  void WriteOut();
  // The close of an output channel: WriteOut(), then the file is committed
  // (FileHandle::Commit), which puts a file written beside the old one in
  // its place. Raises the mapped write failure of either.
  void Close();

 private:
  // Called with every buffered byte of data taken. Reads the next block
  // unless the data has ended; false when it has (and from then on).
  bool Refill();
  // Sets the input up for a block of `got` bytes just read into the buffer.
  void TookBlock(std::size_t got);

  std::unique_ptr<FileHandle> file_;
  ChannelMode mode_;
  bool device_;
  PageBuffer buffer_;
  std::size_t position_ = 0;        // input: the next byte to take
  std::size_t end_ = 0;             // input: the bytes the last read gave
  std::uint64_t block_offset_ = 0;  // input: where the buffer's block starts in the file
  std::size_t got_ = 0;             // input: the bytes that block's read gave
  std::size_t request_ = 0;         // input: the bytes that block's read asked for
  std::size_t refill_size_ = kSmallRefill;
  bool ended_ = false;                   // input: a read has given nothing; the file is not read again
  bool file_ended_ = false;              // input: ... because the file had no more bytes
  std::unique_ptr<IndexCursor> cursor_;  // input: the index followed, if any
  std::size_t filled_ = 0;               // output: bytes the buffer holds
  bool cut_ = false;                     // output: the old content is gone
};

}  // namespace lumbrix
