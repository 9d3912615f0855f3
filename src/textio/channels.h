// The numbered channels (1 to 255) through which the program reaches text
// files, and every read through them: fields, whole lines, the end test.
// Output channels collect their bytes in a 512-byte buffer that is handed to
// the file when full and at close.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textio/channel_limits.h"
#include "textio/line_head.h"
#include "textio/split_plan.h"

namespace lumbrix {

class Channel;
class LineIndex;
class PageBuffer;

class ChannelTable {
 public:
  // With `helpers`, a long listing's count goes through ranges of it at
  // once (see split_count.h).
  explicit ChannelTable(FileSystem& files, Helpers* helpers = nullptr, SplitPlan split_plan = {});
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // Opens `path` on `channel`. Raises 52 (empty path, number out of range),
  // 64 (bad character in the path), 55 (channel open; for output also the
  // same file open on another channel), and the mapped host failures. An
  // output file's old content is cut at the first write-out or the close.
  void OpenChannel(std::string_view path, int channel, ChannelMode mode);

  // The next comma-separated field as text.
  std::string ReadTextField(int channel);
  // The next field as a number, formed in double and stored as single.
  float ReadNumberField(int channel);
  // The next whole line, up to a carriage return or the end of the data.
  std::string ReadLine(int channel);
  // The same read as ReadLine, keeping only the line's length and its
  // bytes up to column 32 (a scan of a long listing builds no text).
  LineHead ReadLineHead(int channel);
  // Reads past the next `count` whole lines as that many ReadLine calls
  // would, keeping none: the same bytes taken, the same failures at the
  // same place (62 when the data ends first, 5 for a line past the limit).
  // A walk over a long listing builds no text.
  void SkipLines(int channel, std::size_t count);
  // Reads past every line up to the end of the data as ReadLine calls made
  // while AtEndOfFile is false would, keeping none; gives their number.
  // Raises what the first of those end tests or reads would raise.
  std::size_t CountLines(int channel);
  // The same, on a channel that has read nothing yet, and fills `index` with
  // checkpoints for a later reading of the same file. The index is usable
  // only once the count has completed on a file that did not change.
  std::size_t CountLines(int channel, LineIndex& index);
  // Lets the later SkipLines of a channel that has read nothing yet start
  // from the checkpoints of `index`, as long as the index vouches for the
  // file and the channel takes only whole lines; otherwise drops `index`.
  // Every result stays that of reading from the start. Raises as ReadLine.
  void FollowIndex(int channel, LineIndex index);
  // True exactly when a ReadLine would raise 62. Takes nothing.
  bool AtEndOfFile(int channel);

  // Writes out what an output channel buffers, then closes it. A channel
  // that is not open is left alone. A failing write-out still closes.
  void CloseChannel(int channel);
  // Closes every open channel in number order; stops at the first failure,
  // leaving the channels not yet reached open.
  void CloseAllChannels();

  // Raises 52 when `channel` is out of range or not open, 54 when it is open
  // for input. Used to select a channel as the target of print items.
  void RequireOutputChannel(int channel) const;
  // Appends bytes to an output channel's buffer, handing each full buffer of
  // 512 bytes to the file. A character device drops the byte 26.
  void WriteBytes(int channel, std::string_view bytes);

  bool IsOpen(int channel) const;

 private:
  // The open channel with this number, or null (also for a number out of range).
  Channel* Find(int channel) const;
  // An open channel to read: 52 when not open, 62 when open for output.
  Channel& InputChannel(int channel);
  // An open channel to test for its end: 52 when not open, 54 for output.
  Channel& EndTestChannel(int channel);
  // An open channel to write: 52 when not open, 54 when open for input.
  Channel& OutputChannel(int channel) const;

  FileSystem& files_;
  Helpers* helpers_;
  SplitPlan split_plan_;
  std::array<std::unique_ptr<Channel>, kLastChannel + 1> channels_;
  // The buffer of the input channel closed last, for the next one: the run
  // reads the configuration, the count and the walk one after the other.
  std::unique_ptr<PageBuffer> spare_input_buffer_;
};

}  // namespace lumbrix
