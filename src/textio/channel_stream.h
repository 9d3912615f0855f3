// One open channel: its file, its mode and the buffer through which its
// bytes move. Input is taken a byte at a time with one byte of put-back;
// output is collected and handed to the file a full buffer at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "textio/channels.h"

namespace lumbrix {

// Bytes asked of the file at each refill of an input buffer.
inline constexpr std::size_t kInputRefillSize = kChannelBufferSize;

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
  std::optional<unsigned char> Take();
  // Gives back the byte the last Take returned; the next Take returns it again.
  void PutBack();
  // True when the data has ended. Takes nothing.
  bool AtEnd();

  // Collects output bytes, handing the buffer to the file each time it is
  // full. A character device drops the end-of-file mark.
  void Write(std::string_view bytes);
  // Hands what the buffer holds to the file, first cutting the file's old
  // content if that has not happened yet. The buffer is empty afterwards
  // even when the file refuses the bytes (they are lost then).
  void WriteOut();

 private:
  std::unique_ptr<FileHandle> file_;
  ChannelMode mode_;
  bool device_;
  std::vector<char> buffer_;
  std::size_t position_ = 0;  // input: the next byte to take
  std::size_t filled_ = 0;    // bytes the buffer holds
  bool ended_ = false;        // input: the data has ended
  bool cut_ = false;          // output: the old content is gone
};

}  // namespace lumbrix
