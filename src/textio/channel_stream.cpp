#include "textio/channel_stream.h"

#include <algorithm>
#include <cstring>

#include "textio/channel_faults.h"
#include "textio/line_index.h"
#include "textio/run_error.h"

namespace lumbrix {

Channel::Channel(std::unique_ptr<FileHandle> file, ChannelMode mode, PageBuffer buffer)
    : file_(std::move(file)),
      mode_(mode),
      device_(file_->IsCharacterDevice()),
      buffer_(mode == ChannelMode::kInput ? std::move(buffer) : PageBuffer(kChannelBufferSize)) {}

Channel::~Channel() = default;

void Channel::Follow(std::unique_ptr<IndexCursor> cursor) { cursor_ = std::move(cursor); }

std::unique_ptr<IndexCursor> Channel::Unfollow() { return std::move(cursor_); }

bool Channel::Refill() {
  // Once a read has given nothing the file is never read again. The
  // end-of-file mark needs no test here: no reader passes it, so a block
  // that holds it is never used up.
  if (ended_) return false;
  std::size_t got;
  try {
    got = file_->Read(buffer_.data(), refill_size_);
  } catch (const PlatformError& e) {
    throw RunError(ReadFaultError(e.fault()), HostDetail(e));
  }
  block_offset_ += got_;
  request_ = refill_size_;
  TookBlock(got);
  return !ended_;
}

void Channel::TookBlock(std::size_t got) {
  got_ = got;
  end_ = got;
  position_ = 0;
  // The search stops at the first carriage return, mostly within a line.
  if (std::memchr(buffer_.data(), kCarriageReturn, got) == nullptr) {
    refill_size_ = kSmallRefill;
  } else {
    refill_size_ = kLargeRefill;
  }
  ended_ = got == 0;
  file_ended_ = ended_;
}

ReadPoint Channel::Point() const {
  return {block_offset_, static_cast<std::uint32_t>(request_), static_cast<std::uint32_t>(got_),
          static_cast<std::uint32_t>(position_), static_cast<std::uint32_t>(refill_size_)};
}

bool Channel::Resume(const ReadPoint& point) {
  std::size_t got;
  try {
    file_->Seek(point.block_offset);
    got = file_->Read(buffer_.data(), std::min<std::size_t>(point.request, buffer_.size()));
  } catch (const PlatformError& e) {
    throw RunError(ReadFaultError(e.fault()), HostDetail(e));
  }
  block_offset_ = point.block_offset;
  request_ = point.request;
  TookBlock(got);
  position_ = std::min<std::size_t>(point.position, got);
  return got == point.got && refill_size_ == point.next_request;
}

void Channel::TakeOver(Channel& other) {
  std::swap(file_, other.file_);
  std::swap(buffer_, other.buffer_);
  position_ = other.position_;
  end_ = other.end_;
  block_offset_ = other.block_offset_;
  got_ = other.got_;
  request_ = other.request_;
  refill_size_ = other.refill_size_;
  ended_ = other.ended_;
  file_ended_ = other.file_ended_;
}

// A refill happens only before a byte is taken, so the byte just taken is
// always still in the buffer.
void Channel::PutBack() { --position_; }

void Channel::Write(std::string_view bytes) {
  for (char c : bytes) {
    if (device_ && static_cast<unsigned char>(c) == kEndOfFileMark) continue;
    buffer_[filled_++] = c;
    if (filled_ == buffer_.size()) WriteOut();
  }
}

void Channel::WriteOut() {
  std::size_t size = filled_;
  filled_ = 0;  // on a failure these bytes are lost, and a later close does not retry them
  try {
    // A device has no old content to cut. Elsewhere the old content goes as
    // the first bytes come, or at the close when none come.
    if (!cut_ && !device_) {
      cut_ = true;
      if (size > 0) {
        file_->Rewrite(buffer_.data(), size);
      } else {
        file_->Truncate();
      }
    } else if (size > 0) {
      file_->Write(buffer_.data(), size);
    }
  } catch (const PlatformError& e) {
    throw RunError(WriteFaultError(e.fault(), device_), HostDetail(e));
  }
}

void Channel::Close() {
  WriteOut();
  try {
    file_->Commit();
  } catch (const PlatformError& e) {
    throw RunError(WriteFaultError(e.fault(), device_), HostDetail(e));
  }
}

}  // namespace lumbrix
