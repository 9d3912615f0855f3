/*
 * Keeps open files in a table indexed by channel number and routes each read, write and end test
 * through a lookup that raises an error when the channel is missing or in the wrong mode. Line
 * reads and skips may carry an index cursor, which is detached before the read and put back only
 * after it succeeds, so the cursor's position and the channel's cannot drift apart. A counting
 * pass can fill an index, and a later untouched input channel can follow it. Closing an input
 * channel may leave its buffer for the next one opened.
 */
#include "textio/channels.h"

#include <limits>

#include "textio/channel_faults.h"
#include "textio/channel_path.h"
#include "textio/channel_readers.h"
#include "textio/channel_stream.h"
#include "textio/line_index.h"
#include "textio/run_error.h"
#include "textio/split_count.h"

namespace lumbrix {
namespace {

std::unique_ptr<FileHandle> OpenFile(FileSystem& files, const std::string& path, ChannelMode mode) {
  try {
    return mode == ChannelMode::kInput ? files.OpenForRead(path) : files.OpenForWrite(path);
  } catch (const PlatformError& e) {
    // The same host fault can map to different run errors for reading and writing, so the mode
    // goes into the translation.
    throw RunError(OpenFaultError(e.fault(), mode), HostDetail(e));
  }
}

}  // namespace

ChannelTable::ChannelTable(FileSystem& files, Helpers* helpers, SplitPlan split_plan)
    : files_(files), helpers_(helpers), split_plan_(split_plan) {}

// Channels still open are dropped without writing out their buffers: a
// destructor must not fail, and the run closes every channel before it ends.
ChannelTable::~ChannelTable() = default;

Channel* ChannelTable::Find(int channel) const {
  // The range test must precede the cast, since a negative number would become a huge index.
  if (channel < kFirstChannel || channel > kLastChannel) return nullptr;
  return channels_[static_cast<std::size_t>(channel)].get();
}

Channel& ChannelTable::InputChannel(int channel) {
  Channel* open = Find(channel);
  if (open == nullptr) throw RunError(errors::kBadFileNameOrNumber);
  if (open->mode() != ChannelMode::kInput) throw RunError(errors::kInputPastEndOfFile);
  return *open;
}

Channel& ChannelTable::EndTestChannel(int channel) {
  Channel* open = Find(channel);
  if (open == nullptr) throw RunError(errors::kBadFileNameOrNumber);
  if (open->mode() != ChannelMode::kInput) throw RunError(errors::kBadFileMode);
  return *open;
}

Channel& ChannelTable::OutputChannel(int channel) const {
  Channel* open = Find(channel);
  if (open == nullptr) throw RunError(errors::kBadFileNameOrNumber);
  if (open->mode() != ChannelMode::kOutput) throw RunError(errors::kBadFileMode);
  return *open;
}

void ChannelTable::OpenChannel(std::string_view path, int channel, ChannelMode mode) {
  CheckChannelPath(path);
  if (channel < kFirstChannel || channel > kLastChannel) throw RunError(errors::kBadFileNameOrNumber);
  // This test comes before the file is touched, so a channel in use keeps its file and the host
  // sees no open.
  if (Find(channel) != nullptr) throw RunError(errors::kFileAlreadyOpen);

  std::unique_ptr<FileHandle> file = OpenFile(files_, std::string(path), mode);
  PageBuffer buffer;
  if (mode == ChannelMode::kInput) {
    buffer = spare_input_buffer_ ? std::move(*spare_input_buffer_) : PageBuffer(kLargestRefill);
    // The spare has been moved from, so it is cleared to keep a later open from taking an emptied
    // buffer.
    spare_input_buffer_.reset();
  }
  auto opened = std::make_unique<Channel>(std::move(file), mode, std::move(buffer));
  if (mode == ChannelMode::kOutput) {
    // Opening for output leaves the old content alone, so dropping the new
    // channel here costs the file nothing.
    std::string identity = opened->Identity();
    // The new channel is not in the table yet, so it cannot match itself. Input channels are
    // compared too: output to a file being read raises 55.
    for (const auto& other : channels_) {
      if (other && other->Identity() == identity) throw RunError(errors::kFileAlreadyOpen);
    }
  }
  channels_[static_cast<std::size_t>(channel)] = std::move(opened);
}

// A field read leaves the channel within a line: no index is followed after it.
std::string ChannelTable::ReadTextField(int channel) {
  Channel& in = InputChannel(channel);
  in.Unfollow();
  return ReadTextFieldFrom(in);
}

float ChannelTable::ReadNumberField(int channel) {
  Channel& in = InputChannel(channel);
  in.Unfollow();
  return ReadNumberFieldFrom(in);
}

std::string ChannelTable::ReadLine(int channel) {
  Channel& in = InputChannel(channel);
  // If the read throws, the detached cursor is destroyed with this scope and the channel goes on
  // without an index.
  std::unique_ptr<IndexCursor> cursor = in.Unfollow();
  std::string line = ReadLineFrom(in);
  if (cursor) {
    cursor->Took(1);
    in.Follow(std::move(cursor));
  }
  return line;
}

LineHead ChannelTable::ReadLineHead(int channel) {
  Channel& in = InputChannel(channel);
  std::unique_ptr<IndexCursor> cursor = in.Unfollow();
  LineHead line = ReadLineHeadFrom(in);
  if (cursor) {
    cursor->Took(1);
    in.Follow(std::move(cursor));
  }
  return line;
}

void ChannelTable::SkipLines(int channel, std::size_t count) {
  if (count == 0) return;  // no read, so nothing to fail
  Channel& in = InputChannel(channel);
  std::unique_ptr<IndexCursor> cursor = in.Unfollow();
  std::size_t left = count;
  if (cursor) {
    // The cursor may cover part of the distance and returns what remains: if 1000 lines are asked
    // for and 40 come back, only 40 are read below and reported to Took.
    left = cursor->JumpTowards(in, count);
    if (cursor->lost()) cursor.reset();
  }
  if (SkipLinesFrom(in, left) < left) throw RunError(errors::kInputPastEndOfFile);
  if (cursor) {
    cursor->Took(left);
    in.Follow(std::move(cursor));
  }
}

std::size_t ChannelTable::CountLines(int channel) {
  Channel& in = EndTestChannel(channel);
  in.Unfollow();
  // The largest count serves as no limit, so the skip runs to the end of the data and its return
  // value is the number of lines.
  return SkipLinesFrom(in, std::numeric_limits<std::size_t>::max());
}

std::size_t ChannelTable::CountLines(int channel, LineIndex& index) {
  Channel& in = EndTestChannel(channel);
  in.Unfollow();
  index.Begin(in);
  const std::size_t lines = helpers_ != nullptr ? CountLinesInRanges(in, index, *helpers_, split_plan_)
                                                : SkipLinesFrom(in, std::numeric_limits<std::size_t>::max(), {&index});
  index.Finish(in);
  return lines;
}

void ChannelTable::FollowIndex(int channel, LineIndex index) {
  Channel& in = InputChannel(channel);
  // When either test fails, the index is simply destroyed on return and later skips read line by
  // line.
  if (in.Untouched() && index.Vouches(in.Version())) in.Follow(std::make_unique<IndexCursor>(std::move(index)));
}

bool ChannelTable::AtEndOfFile(int channel) { return EndTestChannel(channel).AtEnd(); }

void ChannelTable::CloseChannel(int channel) {
  if (Find(channel) == nullptr) return;
  // Taken out of the table first: a failing write-out still leaves the
  // channel closed, its file released as the failure leaves this scope.
  std::unique_ptr<Channel> closing = std::move(channels_[static_cast<std::size_t>(channel)]);
  if (closing->mode() == ChannelMode::kOutput) {
    closing->Close();
  } else if (!spare_input_buffer_) {
    spare_input_buffer_ = std::make_unique<PageBuffer>(closing->ReleaseBuffer());
  }
}

void ChannelTable::CloseAllChannels() {
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) CloseChannel(channel);
}

void ChannelTable::RequireOutputChannel(int channel) const { OutputChannel(channel); }

void ChannelTable::WriteBytes(int channel, std::string_view bytes) { OutputChannel(channel).Write(bytes); }

bool ChannelTable::IsOpen(int channel) const { return Find(channel) != nullptr; }

}  // namespace lumbrix
