// Arbitrary bytes as a file on an input channel, read by a script of text
// field, number field, line and end-of-file reads until the data has ended.
//
// Input: byte 0 and byte 1 hold the script, eight reads of two bits each
// (0 text field, 1 number field, 2 line, 3 end test), repeated in a cycle.
// Byte 2 says how often the rest is repeated to make the file: 1 to 4 times
// by its low two bits, or, from 0xF8 up, until the file holds 70,000 bytes,
// so that small inputs reach values past 32,766 bytes and the later, larger
// refills of the channel's buffer. A script of line reads alone is also
// checked against a plain model of how lines split. A second channel on the
// same file runs the same script with every line skipped (SkipLines) instead
// of read: it must meet the same failures at the same places, so every
// other read there gives the same result. A third counts the lines
// (CountLines) as line reads up to the end would. Every line search this
// processor has (bytes, 16 or 32 at a time) must skip the file's lines alike.
//
// Then the walk through the count's index. The file (or, from 0xF8 up,
// the rest repeated to 200,000 bytes, so that the count leaves checkpoints
// in several blocks) is counted with an index, changed as a host may change
// it between the count and the walk (the low three bits of byte 0 choose
// how, a hash of the input where), and walked as the run walks a listing:
// end test, a skip, a line read, again while the line begins with a blank,
// then lines read on. One walk follows the index, the other reads from the
// start; both must give the same ends, lines and failures, and every read
// the first reads at most a block more than the second.
// When the low two bits of the last byte are 3, the change comes during the
// walk instead: right before the read of the first or the second jump's
// block (a hash says which), at or past the bytes the walk had read by
// then, and on the host that reads from the start before its first read
// of a block that may reach past there, so both walks read the same bytes before the change and
// the same file after it (the walk through the index reads it again from
// its start). The count in ranges below is then left unchanged and walked
// likewise.
//
// Then the count in ranges, on the rest repeated to 400 to 600 KiB (a hash
// of the input picks the size), long enough that a count with a small plan
// splits it in two to eight ranges (as many as a hash gives it processors),
// each after the first from a certain line start; its helpers run inline,
// so a change can come at an exact moment. The last byte of the input says
// when the change of byte 0 (the same kinds as above) comes and where it
// lands: its low two bits 1 before the first helper's range is counted, 2
// after it (both before the first range is counted), 0 between the count
// and the walk, 3 during the walk
// as above; bits 2 to 6 the 32nd of the file where the byte is changed or
// the file cut (a hash of the input where within it; during the walk, where
// the walk has come to instead); bit 7 puts a line of 32,759 to 32,774
// bytes, around the limit, somewhere in the file (a hash says where). A
// count in one pass on a second host meets the same change before its
// first read past the bytes the count in ranges had read on its own
// channel when the change came (after the count, if it never reads there). Both must give the same
// number or the same failure and leave their channels where the next line
// read gives the same; then the walk through the merged index must equal
// the walk from the start, as above.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "support/fake_platform.h"
#include "textio/channel_stream.h"
#include "textio/channels.h"
#include "textio/line_index.h"
#include "textio/run_error.h"
#include "textio/split_plan.h"

namespace lumbrix::fuzz {
namespace {

constexpr std::size_t kLongFileBytes = 70000;
constexpr std::uint8_t kLongFile = 0xF8;
constexpr int kChannel = 7;
constexpr int kSkipChannel = 8;
constexpr int kCountChannel = 9;
const std::string kPath = "IN.TXT";

enum class Read { kText, kNumber, kLine, kEnd };

// Lines as the rules split them: up to a carriage return that does not
// follow a line feed, a line feed after it taken too; nothing from the end
// mark on; more than kMaxReadValue bytes is error 5, leaving the reader at
// the byte that overflowed. Byte 0 is never part of a line.
class LineModel {
 public:
  explicit LineModel(std::string_view file) : data_(file.substr(0, file.find(static_cast<char>(kEndOfFileMark)))) {}

  // The next line, or the error number it raises.
  std::string Next(int& error) {
    error = 0;
    if (at_ == data_.size()) {
      error = errors::kInputPastEndOfFile;
      return {};
    }
    std::string line;
    std::size_t taken = 0;
    bool after_line_feed = false;
    while (at_ < data_.size()) {
      char byte = data_[at_];
      if (byte == '\r' && !after_line_feed) {
        ++at_;
        if (at_ < data_.size() && data_[at_] == '\n') ++at_;
        return line;
      }
      if (taken == kMaxReadValue) {
        error = errors::kIllegalFunctionCall;
        return {};
      }
      ++taken;
      ++at_;
      if (byte != 0) line.push_back(byte);
      after_line_feed = byte == '\n';
    }
    return line;
  }

 private:
  std::string_view data_;
  std::size_t at_ = 0;
};

std::string MakeFile(std::string_view body, std::uint8_t repeat) {
  std::string file;
  if (body.empty()) return file;
  if (repeat >= kLongFile) {
    while (file.size() < kLongFileBytes) file.append(body);
    file.resize(kLongFileBytes);
  } else {
    for (unsigned i = 0; i <= (repeat & 3u); ++i) file.append(body);
  }
  return file;
}

void CheckValue(const std::string& value, Read read) {
  Require(value.size() <= kMaxReadValue, "a value longer than 32,766 bytes");
  Require(value.find('\0') == std::string::npos, "byte 0 in a value");
  if (read != Read::kLine) return;
  // A carriage return stays in a line only right after a line feed.
  for (std::size_t i = value.find('\r'); i != std::string::npos; i = value.find('\r', i + 1)) {
    Require(i > 0 && value[i - 1] == '\n', "a carriage return in a line that does not follow a line feed");
  }
}

bool Allowed(int error, Read read) {
  if (error == errors::kInputPastEndOfFile || error == errors::kIllegalFunctionCall) return true;
  return read == Read::kNumber && (error == errors::kOverflow || error == errors::kTypeMismatch);
}

class ScriptRun {
 public:
  ScriptRun(const std::string& file, std::vector<Read> script) : file_(file), script_(std::move(script)), model_(file) {
    files_.Add(kPath, file);
    channels_.OpenChannel(kPath, kChannel, ChannelMode::kInput);
    channels_.OpenChannel(kPath, kSkipChannel, ChannelMode::kInput);
    for (Read read : script_) only_lines_ = only_lines_ && read == Read::kLine;
  }

  void Run() {
    bool consumes = false;
    for (Read read : script_) consumes = consumes || read != Read::kEnd;
    // Every read but the end test takes a byte or meets the end, so a
    // script that reads must reach the end within the file's size.
    std::size_t most_reads = consumes ? file_.size() + 2 : 16;
    std::size_t reads = 0;
    for (std::size_t step = 0;; ++step) {
      Read read = script_[step % script_.size()];
      if (read == Read::kEnd) {
        EndTest();
        if (!consumes && step >= 16) return;  // end tests alone read nothing
        continue;
      }
      Require(++reads <= most_reads, "reads keep going past the file's size");
      if (Consume(read) == errors::kInputPastEndOfFile) {
        AfterTheEnd();
        return;
      }
    }
  }

 private:
  bool EndTest() {
    bool at_end = channels_.AtEndOfFile(kChannel);
    Require(at_end || !ended_, "the end test said false after it had said true");
    Require(channels_.AtEndOfFile(kChannel) == at_end, "the end test took a byte");
    Require(channels_.AtEndOfFile(kSkipChannel) == at_end, "skipping lines moved the end test");
    ended_ = at_end;
    last_end_test_false_ = !at_end;
    return at_end;
  }

  // One read; gives the failure number it raised, or 0.
  int Consume(Read read) {
    int error = 0;
    std::string value;
    float number = 0;
    try {
      switch (read) {
        case Read::kText: value = channels_.ReadTextField(kChannel); break;
        case Read::kLine: value = channels_.ReadLine(kChannel); break;
        case Read::kNumber:
          number = channels_.ReadNumberField(kChannel);
          Require(std::isfinite(number), "a number field gave a value that is not finite");
          break;
        case Read::kEnd: break;
      }
      CheckValue(value, read);
    } catch (const RunError& failure) {
      error = failure.number();
      Require(Allowed(error, read), "a read raised a failure its rules do not name");
    }
    Require(SkippingRead(read, error, value, number) == error, "skipping a line failed otherwise than reading it");
    Require(!ended_ || error == errors::kInputPastEndOfFile, "a read after the end test said true did not raise 62");
    if (read == Read::kLine && last_end_test_false_) {
      Require(error != errors::kInputPastEndOfFile, "a line read raised 62 after the end test said false");
    }
    last_end_test_false_ = false;
    if (only_lines_ && read == Read::kLine) {
      int expected_error = 0;
      std::string expected = model_.Next(expected_error);
      Require(error == expected_error, "a line read failed differently from the model of lines");
      Require(value == expected, "a line read gave other bytes than the model of lines");
    }
    return error;
  }

  // The same read on the channel whose lines are skipped; gives the failure
  // number it raised, or 0. Its results must equal those of the reading one.
  int SkippingRead(Read read, int error, const std::string& value, float number) {
    try {
      switch (read) {
        case Read::kText: {
          std::string text = channels_.ReadTextField(kSkipChannel);
          Require(error != 0 || text == value, "a text field differs after skipped lines");
          break;
        }
        case Read::kNumber: {
          float skipping = channels_.ReadNumberField(kSkipChannel);
          Require(error != 0 || std::bit_cast<std::uint32_t>(skipping) == std::bit_cast<std::uint32_t>(number),
                  "a number field differs after skipped lines");
          break;
        }
        case Read::kLine: channels_.SkipLines(kSkipChannel, 1); break;
        case Read::kEnd: break;
      }
    } catch (const RunError& failure) {
      return failure.number();
    }
    return 0;
  }

  // Once a read has met the end, the end test says so and every read raises 62.
  void AfterTheEnd() {
    Require(EndTest(), "the end test says false after a read raised 62");
    for (Read read : {Read::kText, Read::kNumber, Read::kLine}) {
      Require(Consume(read) == errors::kInputPastEndOfFile, "a read after the end did not raise 62");
    }
  }

  const std::string& file_;
  std::vector<Read> script_;
  LineModel model_;
  testing::MemoryFileSystem files_;
  ChannelTable channels_{files_};
  bool only_lines_ = true;
  bool ended_ = false;
  bool last_end_test_false_ = false;
};

// A line read's outcome: the line, or the failure number it raised.
std::string LineOrError(ChannelTable& channels, int channel) {
  try {
    return channels.ReadLine(channel);
  } catch (const RunError& failure) {
    return "!" + std::to_string(failure.number());
  }
}

// CountLines takes what line reads made while the end test says false
// would: as many lines, or the same failure, leaving the channel at the
// same place.
void CheckCount(const std::string& file) {
  testing::MemoryFileSystem files;
  files.Add(kPath, file);
  ChannelTable channels(files);
  channels.OpenChannel(kPath, kChannel, ChannelMode::kInput);
  channels.OpenChannel(kPath, kCountChannel, ChannelMode::kInput);
  std::size_t lines = 0;
  int error = 0;
  try {
    for (; !channels.AtEndOfFile(kChannel); ++lines) channels.ReadLine(kChannel);
  } catch (const RunError& failure) {
    error = failure.number();
  }
  std::size_t counted = 0;
  int count_error = 0;
  try {
    counted = channels.CountLines(kCountChannel);
  } catch (const RunError& failure) {
    count_error = failure.number();
  }
  Require(count_error == error, "counting lines failed otherwise than reading them");
  Require(error != 0 || counted == lines, "counting lines gave another number than reading them");
  Require(LineOrError(channels, kCountChannel) == LineOrError(channels, kChannel),
          "counting lines stopped at another place than reading them");
}

// The wider searches give what the one-byte search gives, for a whole file
// and for a few lines of it.
void CheckLineSearches(const std::string& file) {
  std::string_view data(file);
  data = data.substr(0, data.find(static_cast<char>(kEndOfFileMark)));
  for (std::size_t most : {std::size_t{1}, std::size_t{3}, data.size() + 1}) {
    std::size_t byte_lines = 0;
    std::size_t byte_skipped = SkipPlainLines(LineSearch::kBytes, data, most, byte_lines);
    for (LineSearch search : LineSearches()) {
      std::size_t lines = 0;
      std::size_t skipped = SkipPlainLines(search, data, most, lines);
      Require(skipped == byte_skipped && lines == byte_lines, "a wider line search skipped otherwise than bytes");
    }
  }
}

constexpr std::size_t kIndexedFileBytes = 200000;
constexpr int kCountingChannel = 2;
constexpr int kWalkChannel = 1;
const std::string kOtherPath = "NEW.TXT";

// The ways a file can change between the count and the walk.
enum class Change {
  kNone,
  kInPlace,         // a byte written over: same size and inode, new times
  kInPlaceTouched,  // the same, then the content time set back (touch -r)
  kRenamedOver,     // a copy with the byte changed and the old times, renamed over it
  kAppended,        // a line added at the end
  kSameTick,        // changed within one tick of its times, a moment after a change
  kPipe,            // a pipe: a new writer gives the walk other bytes
  kCut,             // cut short at the byte
};

struct Edit {
  Change change;
  std::size_t at;  // where the byte is changed or the file cut
  char byte;
};

// The file as the walk finds it after `edit`.
std::string Edited(const std::string& file, const Edit& edit) {
  std::string edited = file;
  switch (edit.change) {
    case Change::kNone: break;
    case Change::kAppended: edited += "APPENDED.ZIP  one more line\r\n"; break;
    case Change::kCut: edited.resize(edit.at); break;
    default:
      if (!edited.empty()) edited[edit.at] = edit.byte;
      break;
  }
  return edited;
}

// Makes `files` hold the file as it stands when the count begins. A file
// that changes only during the walk is a plain, settled file until then:
// give it Edit{}.
void BeforeCount(testing::MemoryFileSystem& files, const std::string& file, const Edit& edit) {
  if (edit.change == Change::kPipe) {
    files.AddPipe(kPath, file);
    return;
  }
  files.Add(kPath, file);
  // The only way a change keeps every time: it follows the last one closely.
  if (edit.change == Change::kSameTick) files.Unsettle(kPath);
}

// Changes the file between the count and the walk, as a host would record it.
void AfterCount(testing::MemoryFileSystem& files, const std::string& file, const Edit& edit) {
  const std::string edited = Edited(file, edit);
  const std::int64_t modified = files.Record(kPath).modified_ns;
  switch (edit.change) {
    case Change::kNone: break;
    case Change::kInPlace:
    case Change::kAppended:
    case Change::kCut: files.Add(kPath, edited); break;
    case Change::kInPlaceTouched:
      files.Add(kPath, edited);
      files.SetModified(kPath, modified);
      break;
    case Change::kRenamedOver:
      files.Add(kOtherPath, edited);
      files.SetModified(kOtherPath, modified);
      files.Rename(kOtherPath, kPath);
      break;
    case Change::kSameTick: files.ReplaceKeepingTimes(kPath, edited); break;
    case Change::kPipe: files.AddPipe(kPath, edited); break;
  }
}

// Changes the file during the walk, as a host would record it. A change
// that keeps every time now leaves the version unsettled.
void DuringWalk(testing::MemoryFileSystem& files, const std::string& file, const Edit& edit) {
  if (edit.change != Change::kSameTick) return AfterCount(files, file, edit);
  files.ReplaceKeepingTimes(kPath, Edited(file, edit));
  files.Unsettle(kPath);
}

// A change during the walk, right before the read of the `jump`th jump's
// block: `make` changes a host's file, given the offset up to which the walk
// had read the file by then.
struct ChangeAtJump {
  int jump;
  std::function<void(testing::MemoryFileSystem&, std::uint64_t reached)> make;
};

// The change of `edit` made at a jump: the byte changed, or the file cut, at
// or past `reached`, so that both walks read the same bytes before it.
ChangeAtJump AtJump(const std::string& file, const Edit& edit, std::uint64_t hash) {
  return {1 + static_cast<int>((hash >> 56) & 1u),
          [&file, edit, hash](testing::MemoryFileSystem& files, std::uint64_t reached) {
            // A jump lands in a block of the file, so the file has bytes.
            const std::uint64_t from = std::min<std::uint64_t>(reached, file.size() - 1);
            Edit late = edit;
            late.at = static_cast<std::size_t>(from + (hash >> 12) % (file.size() - from));
            DuringWalk(files, file, late);
          }};
}

// The outcome of a read as text: its result, or the failure it raised.
template <class Read>
std::string Outcome(Read read) {
  try {
    return read();
  } catch (const RunError& failure) {
    return "!" + std::to_string(failure.number());
  }
}

// Walks channel 1 as the run walks a listing, skipping `skip` lines before
// each candidate line; gives every end test, line and failure, in order.
std::string Walk(ChannelTable& channels, std::size_t skip) {
  std::string trace;
  auto line = [&] { return Outcome([&] { return channels.ReadLine(kWalkChannel); }); };
  for (int round = 0; round < 6; ++round) {
    if (channels.AtEndOfFile(kWalkChannel)) return trace + "|end";
    std::string skipped = Outcome([&] {
      channels.SkipLines(kWalkChannel, skip);
      return std::string("-");
    });
    trace += "|" + skipped;
    if (skipped != "-") return trace;
    std::string candidate = line();
    trace += "|" + candidate;
    if (candidate.starts_with("!")) return trace;
    if (candidate.empty() || candidate.front() != ' ') break;
  }
  for (int more = 0; more < 4; ++more) {
    std::string next = line();
    trace += "|" + next;
    if (next.starts_with("!")) break;
  }
  return trace;
}

// A read logged on a host: its log entry, the offset it began at and the
// bytes it gave; a seek moves the offset and shows as "seek".
struct LoggedRead {
  std::size_t entry;
  std::uint64_t offset;
  std::string got;
};

// The reads logged on `files` from entry `from` on.
std::vector<LoggedRead> Reads(const testing::MemoryFileSystem& files, std::size_t from) {
  std::vector<LoggedRead> reads;
  std::uint64_t offset = 0;
  const std::string read = "read " + kPath + " ";
  const std::string seek = "seek " + kPath + " ";
  for (std::size_t i = from; i < files.log.size(); ++i) {
    const std::string& entry = files.log[i];
    if (entry.starts_with(seek)) {
      offset = std::stoull(entry.substr(seek.size()));
      reads.push_back({i, offset, "seek"});
    } else if (entry.starts_with(read)) {
      const std::string got = entry.substr(read.size());
      reads.push_back({i, offset, got});
      offset += std::stoull(got);
    }
  }
  return reads;
}

// How far the reads logged on `files` from entry `from` on reached.
std::uint64_t ReadUpTo(const testing::MemoryFileSystem& files, std::size_t from) {
  std::uint64_t reached = 0;
  for (const LoggedRead& read : Reads(files, from)) {
    if (read.got != "seek") reached = std::max<std::uint64_t>(reached, read.offset + std::stoull(read.got));
  }
  return reached;
}

// The skip before each candidate line: near the count's lines, at times
// beyond them, at times all.
std::size_t SkipFor(std::size_t lines, std::uint64_t hash) {
  if ((hash & 0x1F) == 0) return std::numeric_limits<std::size_t>::max();
  return lines == 0 ? hash % 64 : (hash >> 8) % (lines + 2);
}

// Walks the file on a host that follows `index` and on one that reads from
// the start, both with the file as it stands now: the same trace, and the
// first reads at most a block more than the second.
// With `at_jump`, the file changes during both walks: on the first right
// before the read of that jump's block, on the second before its first read
// of a block that may reach past where the first had read up to then.
// Gives whether the first jumped.
bool CheckWalks(ChannelTable& indexed, testing::MemoryFileSystem& indexed_files, ChannelTable& plain,
                testing::MemoryFileSystem& plain_files, LineIndex index, std::size_t skip,
                const ChangeAtJump* at_jump = nullptr) {
  const std::size_t indexed_from = indexed_files.log.size();
  const std::size_t plain_from = plain_files.log.size();
  std::optional<std::uint64_t> changed_at;  // how far the first walk had read when the change came
  bool plain_changed = false;
  int jumps = 0;
  if (at_jump != nullptr) {
    indexed_files.before_read = [&](const std::string&, std::uint64_t) {
      if (changed_at || !indexed_files.log.back().starts_with("seek ") || ++jumps != at_jump->jump) return;
      changed_at = ReadUpTo(indexed_files, indexed_from);
      at_jump->make(indexed_files, *changed_at);
    };
    // Before the first read whose block may reach past that point: the
    // blocks of a walk through the index lie on the grid of the count's
    // range, not on this walk's, and the change leaves every byte before
    // that point as it was.
    plain_files.before_read = [&](const std::string&, std::uint64_t offset) {
      if (!changed_at || plain_changed || offset + kLargestRefill <= *changed_at) return;
      plain_changed = true;
      at_jump->make(plain_files, *changed_at);
    };
  }
  indexed.OpenChannel(kPath, kWalkChannel, ChannelMode::kInput);
  indexed.FollowIndex(kWalkChannel, std::move(index));
  plain.OpenChannel(kPath, kWalkChannel, ChannelMode::kInput);
  const std::string indexed_walk = Walk(indexed, skip);
  const std::string plain_walk = Walk(plain, skip);
  indexed.CloseChannel(kWalkChannel);
  plain.CloseChannel(kWalkChannel);
  indexed_files.before_read = nullptr;
  plain_files.before_read = nullptr;
  Require(indexed_walk == plain_walk, "the walk through the index differs from the walk from the start");

  // A jump saves reading: the walk through the index reads at most one
  // block more than the walk from the start (its blocks after a jump lie on
  // the grid of the count's range, not on the first walk's), but for a
  // file that changed at a jump, which sends the walk back to the start.
  std::uint64_t plain_bytes = 0;
  for (const LoggedRead& read : Reads(plain_files, plain_from)) {
    if (read.got != "seek") plain_bytes += std::stoull(read.got);
  }
  bool jumped = false;
  std::uint64_t indexed_bytes = 0;
  for (const LoggedRead& read : Reads(indexed_files, indexed_from)) {
    if (read.got == "seek") {
      jumped = true;
    } else {
      indexed_bytes += std::stoull(read.got);
    }
  }
  Require(changed_at || indexed_bytes <= plain_bytes + kLargestRefill,
          "the walk through the index read more than the walk from the start");
  return jumped;
}

void CheckIndexedWalk(const std::string& file, const Edit& edit, bool during_walk, std::uint64_t hash) {
  // One host with the index, one without, with the same history of the file.
  testing::MemoryFileSystem indexed_files;
  testing::MemoryFileSystem plain_files;
  BeforeCount(indexed_files, file, during_walk ? Edit{} : edit);
  BeforeCount(plain_files, file, during_walk ? Edit{} : edit);
  ChannelTable indexed(indexed_files);
  ChannelTable plain(plain_files);

  LineIndex index;
  std::size_t lines = 0;
  bool counted = true;
  try {
    indexed.OpenChannel(kPath, kCountingChannel, ChannelMode::kInput);
    lines = indexed.CountLines(kCountingChannel, index);
  } catch (const RunError&) {
    counted = false;
  }
  indexed.CloseChannel(kCountingChannel);
  if (!during_walk) {
    AfterCount(indexed_files, file, edit);
    AfterCount(plain_files, file, edit);
  }

  const ChangeAtJump at_jump = AtJump(file, edit, hash);
  const bool jumped = CheckWalks(indexed, indexed_files, plain, plain_files, std::move(index), SkipFor(lines, hash),
                                 during_walk ? &at_jump : nullptr);
  Require(!jumped || (counted && (edit.change == Change::kNone || during_walk)),
          "the walk jumped after a failed count or on a file that changed after it");
}

constexpr std::size_t kSplitFileBytes = 400 * 1024;
constexpr std::size_t kSplitFileSpread = 200 * 1024;
// Small enough that every file of the check is counted in ranges, two to
// eight of them.
constexpr SplitPlan kSplitPlan{.fewest_split_bytes = 128 * 1024, .fewest_range_bytes = 64 * 1024};

// When the change comes in the check of the count in ranges.
enum class Moment { kAfterCount, kBeforeFirstHelper, kAfterFirstHelper, kDuringWalk };

// The rest repeated to the check's size, with a line around the limit
// when `long_line` is set.
std::string SplitFile(std::string_view body, std::uint64_t hash, bool long_line) {
  std::string file;
  const std::size_t size = kSplitFileBytes + hash % kSplitFileSpread;
  while (file.size() < size) file.append(body);
  file.resize(size);
  if (long_line) {
    const std::size_t length = kMaxReadValue - 7 + ((hash >> 32) & 15u);
    const std::size_t at = (hash >> 36) % (size - length - 2);
    file.replace(at, length + 2, "\r" + std::string(length, 'x') + "\r");
  }
  return file;
}

// The bytes that reads on `files` gave from log entry `from` on, up to the
// first second handle opened on the file: what the count had read when it
// set its ranges going.
std::uint64_t ReadBeforeSecondHandle(const testing::MemoryFileSystem& files, std::size_t from) {
  std::uint64_t bytes = 0;
  const std::string read = "read " + kPath + " ";
  for (std::size_t i = from; i < files.log.size() && files.log[i] != "open-again " + kPath; ++i) {
    if (files.log[i].starts_with(read)) bytes += std::stoull(files.log[i].substr(read.size()));
  }
  return bytes;
}

// Counts the file on channel 2 of `channels` with `index`; gives the count
// or its failure, then what a line read on the same channel gives.
std::string CountThenReadOn(ChannelTable& channels, LineIndex& index) {
  channels.OpenChannel(kPath, kCountingChannel, ChannelMode::kInput);
  std::string outcome = Outcome([&] { return std::to_string(channels.CountLines(kCountingChannel, index)); });
  outcome += "|" + LineOrError(channels, kCountingChannel);
  channels.CloseChannel(kCountingChannel);
  return outcome;
}

void CheckSplitCount(const std::string& file, const Edit& edit, Moment moment, std::uint64_t hash) {
  testing::MemoryFileSystem split_files;
  testing::MemoryFileSystem plain_files;
  const bool during_walk = moment == Moment::kDuringWalk;
  BeforeCount(split_files, file, during_walk ? Edit{} : edit);
  BeforeCount(plain_files, file, during_walk ? Edit{} : edit);

  // The count in ranges, the change made by its first helper when the moment says so.
  testing::InlineHelpers helpers;
  helpers.processors = 2 + (hash >> 40) % 7;
  std::optional<std::uint64_t> changed_at;
  const std::size_t count_from = split_files.log.size();
  auto change = [&] {
    if (changed_at) return;  // once, at the first helper
    changed_at = ReadBeforeSecondHandle(split_files, count_from);
    AfterCount(split_files, file, edit);
  };
  if (moment == Moment::kBeforeFirstHelper) helpers.before = change;
  if (moment == Moment::kAfterFirstHelper) helpers.after = change;
  ChannelTable split(split_files, &helpers, kSplitPlan);
  LineIndex index;
  const std::string split_count = CountThenReadOn(split, index);
  if (!changed_at && !during_walk) AfterCount(split_files, file, edit);

  // The count in one pass, the change made at the same point of its reading.
  bool plain_changed = false;
  plain_files.before_read = [&](const std::string&, std::uint64_t offset) {
    if (!changed_at || plain_changed || offset < *changed_at) return;
    plain_changed = true;
    AfterCount(plain_files, file, edit);
  };
  ChannelTable plain(plain_files);
  LineIndex unused;
  const std::string plain_count = CountThenReadOn(plain, unused);
  plain_files.before_read = nullptr;
  if (!plain_changed && !during_walk) AfterCount(plain_files, file, edit);
  Require(split_count == plain_count, "the count in ranges differs from the count in one pass");

  const std::size_t lines = split_count.starts_with("!") ? 0 : std::stoull(split_count);
  const ChangeAtJump at_jump = AtJump(file, edit, hash);
  const bool jumped = CheckWalks(split, split_files, plain, plain_files, std::move(index), SkipFor(lines, hash),
                                 during_walk ? &at_jump : nullptr);
  Require(!jumped || (!split_count.starts_with("!") && (edit.change == Change::kNone || during_walk)),
          "the walk jumped after a failed count in ranges or on a file that changed");
}

}  // namespace
}  // namespace lumbrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumbrix::fuzz;
  if (size < 3) return 0;
  unsigned bits = static_cast<unsigned>(data[0]) | static_cast<unsigned>(data[1]) << 8;
  std::vector<Read> script;
  for (int i = 0; i < 8; ++i) script.push_back(static_cast<Read>((bits >> (2 * i)) & 3u));
  const std::string_view body(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::string file = MakeFile(body, data[2]);
  ScriptRun run(file, std::move(script));
  run.Run();
  CheckCount(file);
  CheckLineSearches(file);

  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
  std::string indexed_file = file;
  if (data[2] >= kLongFile && !indexed_file.empty()) {
    while (indexed_file.size() < kIndexedFileBytes) indexed_file += indexed_file;
    indexed_file.resize(kIndexedFileBytes);
  }
  const char kBytes[] = {'\r', '\n', 'x', ' ', static_cast<char>(lumbrix::kEndOfFileMark), '\0', '|', '\t'};
  const Edit edit{static_cast<Change>(data[0] & 7u),
                  indexed_file.empty() ? 0 : static_cast<std::size_t>(hash % indexed_file.size()),
                  kBytes[(hash >> 40) & 7u]};
  const std::uint8_t last = data[size - 1];
  const bool during_walk = (last & 3u) == 3;
  CheckIndexedWalk(indexed_file, edit, during_walk, hash);

  if (file.empty()) return 0;
  const std::string split_file = SplitFile(body, hash, (last & 0x80u) != 0);
  const std::size_t slice = split_file.size() / 32;
  const Edit split_edit{edit.change, ((last >> 2) & 31u) * slice + static_cast<std::size_t>((hash >> 16) % slice),
                        edit.byte};
  const Moment moment = (last & 3u) == 1   ? Moment::kBeforeFirstHelper
                        : (last & 3u) == 2 ? Moment::kAfterFirstHelper
                        : during_walk      ? Moment::kDuringWalk
                                           : Moment::kAfterCount;
  CheckSplitCount(split_file, split_edit, moment, hash);
  return 0;
}
