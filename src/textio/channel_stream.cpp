#include "textio/channel_stream.h"

#include "textio/channel_faults.h"
#include "textio/run_error.h"

namespace lumbrix {

Channel::Channel(std::unique_ptr<FileHandle> file, ChannelMode mode)
    : file_(std::move(file)),
      mode_(mode),
      device_(file_->IsCharacterDevice()),
      buffer_(mode == ChannelMode::kInput ? kInputRefillSize : kChannelBufferSize) {}

std::optional<unsigned char> Channel::Take() {
  if (ended_) return std::nullopt;
  if (position_ == filled_) {
    try {
      filled_ = file_->Read(buffer_.data(), buffer_.size());
    } catch (const PlatformError& e) {
      throw RunError(ReadFaultError(e.fault()));
    }
    position_ = 0;
    if (filled_ == 0) {
      ended_ = true;
      return std::nullopt;
    }
  }
  auto byte = static_cast<unsigned char>(buffer_[position_]);
  if (byte == kEndOfFileMark) {
    ended_ = true;
    return std::nullopt;
  }
  ++position_;
  return byte;
}

// A refill happens only before a byte is taken, so the byte just taken is
// always still in the buffer.
void Channel::PutBack() { --position_; }

bool Channel::AtEnd() {
  if (!Take()) return true;
  PutBack();
  return false;
}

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
    // A device has no old content to cut.
    if (!cut_ && !device_) file_->Truncate();
    cut_ = true;
    if (size > 0) file_->Write(buffer_.data(), size);
  } catch (const PlatformError& e) {
    throw RunError(WriteFaultError(e.fault(), device_));
  }
}

}  // namespace lumbrix
