/*
 * Counts a listing through a channel while two tallies watch the same blocks go by, then turns
 * what they saw into facts and findings. CheckListing sets the order: inspect the path, open it,
 * scan it into the table, close, read on past an end mark, and diagnose last, since the diagnoses
 * use the counts and the table. Errors of the channel or the host become findings or missing
 * details instead of reaching the caller. ReadListedLines is a separate pass that fetches the text
 * of chosen lines.
 */
#include "check/listing_check.h"

#include <algorithm>

#include "check/control_codes.h"
#include "check/line_end_tally.h"
#include "check/path_kinds.h"
#include "check/visible_bytes.h"
#include "list/dialect_table.h"
#include "textio/channel_path.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix::check {
namespace {

// Each function that opens a channel builds its own ChannelTable, so one number serves both
// without a clash.
constexpr int kChannel = 2;
// The block size does not change the result: the line end tally remembers the last byte of one
// block, so a CR LF split over two blocks still counts as a pair.
constexpr std::size_t kTallyBlock = 256 * 1024;

std::string Lines(std::size_t n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

// True when the run would hand `path` to the host at all.
bool PathAccepted(const std::string& path) {
  // A refused path shows only as a RunError. CheckListing does not report such a path as left
  // unread but goes on to open it, so the finding comes from the channel.
  try {
    CheckChannelPath(path);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

// What a run does with a listing the check leaves unread.
std::string UnreadListingText(const PathFacts& host) {
  const std::string what = "The listing is " + KindText(host) + ", so lumbrix-check does not read it: ";
  if (host.kind == PathKind::kFifo) {
    return what +
           "a run waits for a writer before it counts the listing, and for another before it walks it, and draws "
           "from what they write.";
  }
  // LeftUnread lets two kinds through to here, so what is not a FIFO is a device.
  return what +
         "a run counts what the device gives up to its end or a byte 26, and walks what it gives when read again.";
}

// The lumbrix-list command that makes the file at `host_path` a listing in
// place, in layout `from` (auto when empty).
std::string ListCommand(std::string_view from, const std::string& host_path) {
#ifdef _WIN32
  // The Windows command prompt does not take single quotes as quoting, so the name goes in double
  // quotes there.
  std::string quoted = "\"";
  quoted += Visible(host_path);
  quoted += '"';
#else
  const std::string quoted = ShellQuoted(host_path);
#endif
  std::string command = "lumbrix-list ";
  if (!from.empty()) {
    command += "--from ";
    command += from;
    command += ' ';
  }
  // The same name stands for input and output, which makes the conversion work in place:
  // lumbrix-list 'AREA3.LST' 'AREA3.LST'.
  command += quoted;
  command += ' ';
  command += quoted;
  return command;
}

// The sentence that points to lumbrix-list for a listing that a board
// wrote in a layout of its own, naming the layout where it is recognised.
std::string BoardListHint(const std::optional<list::Recognised>& board, const std::string& host_path) {
  // With nothing recognised, or with a layout that is a listing already, there is no board layout
  // to name, so the hint stays general and the command carries no --from.
  if (!board || list::IsListingLayout(*board->dialect)) {
    return " A file list that a board wrote becomes a listing with lumbrix-list: " + ListCommand({}, host_path) + ".";
  }
  return " It reads as a board's own list, " + std::string(board->dialect->name) + ": " + Visible(board->why) +
         ". lumbrix-list makes a listing of it: " + ListCommand(board->dialect->name, host_path) + ".";
}

// What lumbrix-list recognises in the listing's first lines.
std::optional<list::Recognised> BoardLayoutOf(FileSystem& files, const std::string& path) {
  // Opens a handle of its own on the plain file system, so these reads never reach the tallies. A
  // file that cannot be read counts as not recognised, and the hint falls back to its general
  // form.
  try {
    const std::unique_ptr<FileHandle> file = files.OpenForRead(path);
    return list::RecogniseStart([&](char* buffer, std::size_t size) { return file->Read(buffer, size); });
  } catch (const PlatformError&) {
    return std::nullopt;
  }
}

// What the line ends found do to the count.
void DiagnoseLineEnds(ListingFacts& facts, const std::optional<list::Recognised>& board) {
  const LineEnds& ends = facts.ends;
  // An editor ends a line at each of the three forms. For "a" CR LF "b" LF "c" this gives 1 + 0 +
  // 1 + 1 = 3, while the count, which ends lines at carriage returns, finds 2.
  const std::size_t editor_lines = ends.cr_lf + ends.cr_alone + ends.lf_alone + (ends.unended_last ? 1 : 0);
  // Carriage returns alone are no finding, since lumbrix ends a line at them. The counts cover the
  // bytes ahead of the end mark, so a line feed after it does not matter here.
  if (ends.lf_alone == 0) return;
  const std::string host_path = facts.host.host_path.empty() ? facts.path : facts.host.host_path;
  const std::string convert = ConvertCommand(host_path);
  // Without a single carriage return the whole file is one line, which is a fault; with some
  // present, lines merely run together, which is a warning.
  if (ends.cr_lf + ends.cr_alone == 0) {
    facts.findings.push_back({Severity::kFault,
                              "The lines end with a line feed alone (Unix line ends). lumbrix ends a line only at a "
                              "carriage return, so it sees the whole file as one line; convert it with: " +
                                  convert + "." + BoardListHint(board, host_path)});
    return;
  }
  facts.findings.push_back(
      {Severity::kWarning, "Mixed line ends: " + Lines(ends.lf_alone) +
                               " end with a line feed alone, and each runs on into the line after it, so lumbrix "
                               "counts " +
                               Lines(facts.lines_read) + " where an editor shows " + std::to_string(editor_lines) +
                               "; convert with: " + convert + "." + BoardListHint(board, host_path)});
}

// A listing with no continuation line whose lines read as another board's
// layout, one that has further description lines of its own.
void DiagnoseBoardLayout(ListingFacts& facts, const ListingTable& table, const std::optional<list::Recognised>& board) {
  // A layout with one line an entry has no further lines to lose, and a listing layout needs no
  // conversion.
  if (!board || board->dialect->one_line || list::IsListingLayout(*board->dialect)) return;
  // One bar in column 32 is enough to take the file as a listing whose entries do continue,
  // whatever its first lines resemble.
  if (std::any_of(table.marks.begin(), table.marks.end(),
                  [](std::uint8_t mark) { return (mark & kContinuation) != 0; }))
    return;
  const std::string host_path = facts.host.host_path.empty() ? facts.path : facts.host.host_path;
  facts.findings.push_back({Severity::kWarning,
                            "No line continues an entry with a bar in column 32, and the lines read as a board's own "
                            "list, " +
                                std::string(board->dialect->name) + ": " + Visible(board->why) +
                                ". lumbrix writes each entry without the lines that go on with it. "
                                "lumbrix-list makes a listing of it: " +
                                ListCommand(board->dialect->name, host_path) + "."});
}

}  // namespace

// Two early returns, for a path left unread and for a failed open, leave the table untouched. A
// count that fails midway does not return: the facts then describe the lines read before the
// failure, with `counted` not set.
ListingFacts CheckListing(FileSystem& files, PathInspector& paths, const std::string& path, ListingTable& table) {
  ListingFacts facts;
  facts.path = path;
  facts.host = paths.Inspect(path);
  // This must come before anything opens the path, since opening a FIFO would already wait for a
  // writer.
  if (LeftUnread(facts.host) && PathAccepted(path)) {
    facts.findings.push_back({Severity::kWarning, UnreadListingText(facts.host)});
    return facts;
  }

  // The count's own reads tell the line ends and the control codes too.
  LineEndTally tally;
  ControlCodeTally codes(kLineCap);
  // The observer refers to both tallies, and the handles refer to the observer, so tallies, file
  // system and channels are declared in this order: they are destroyed in reverse, and nothing
  // outlives what it refers to.
  TallyingFileSystem tallied(files, [&](const char* bytes, std::size_t size) {
    tally.Add(bytes, size);
    codes.Add(bytes, size);
  });
  ChannelTable channels(tallied);
  try {
    channels.OpenChannel(path, kChannel, ChannelMode::kInput);
  } catch (const RunError& failure) {
    std::string text = "The listing cannot be opened: " + FailureText(failure);
    // A missing name says more than the host's reason, so the reason is given only when no name is
    // known to be missing.
    if (!facts.host.missing_name.empty()) {
      text += "; \"" + Visible(facts.host.missing_name) + "\" does not exist in " + Visible(facts.host.missing_in);
    } else if (!facts.host.reason.empty()) {
      text += " (" + Visible(facts.host.reason) + ")";
    }
    facts.findings.push_back({Severity::kFault, text + "."});
    return facts;
  }
  facts.opened = true;
  try {
    ScanListing(channels, kChannel, table);
    facts.counted = true;
  } catch (const RunError& failure) {
    std::string text = "The count fails at line " + std::to_string(table.lines + 1) + " with " + FailureText(failure);
    if (failure.number() == errors::kIllegalFunctionCall) {
      text += ": the line is longer than 32,766 bytes, the most lumbrix reads as one line";
    }
    facts.findings.push_back({Severity::kFault, text + "."});
  }
  facts.lines_read = table.lines;
  // A float holds every whole number up to 16,777,216 exactly, hence the cap before the cast. For
  // 20,000,000 lines, lines_read keeps that number and line_count is 16,777,216.
  facts.line_count = static_cast<float>(std::min(table.lines, kLineCap));
  // ScanListing leaves this member to its caller. It is taken before the text after the mark is
  // read, and that later pass feeds the line end tally alone.
  table.control_codes = codes.Take();
  try {
    channels.CloseAllChannels();
  } catch (const RunError&) {
    // An input channel has nothing to write out.
  }

  // The count stops at an end-of-file mark; the text it hides is read here.
  if (tally.met_mark()) {
    try {
      // Opened on `files` and not on `tallied`, whose observer would add the same bytes a second
      // time.
      auto file = files.OpenForRead(path);
      std::vector<char> block(kTallyBlock);
      // The count's last block may reach beyond the mark, and those bytes are tallied already.
      // With 300,000 bytes seen and full blocks of 262,144, the first block is dropped whole and
      // the second gives its last 224,288 bytes.
      std::size_t skip = tally.seen();
      for (;;) {
        const std::size_t got = file->Read(block.data(), block.size());
        if (got == 0) break;
        const std::size_t taken = std::min(skip, got);
        skip -= taken;
        tally.Add(block.data() + taken, got - taken);
      }
    } catch (const PlatformError&) {
      // What the count read is told.
    }
  }
  facts.ends = tally.Ends();
  facts.mark = tally.Mark();
  if (facts.mark) {
    facts.mark->line = table.lines;
    // A mark with nothing after it hides no text: it stays in the facts but brings no finding.
    if (facts.mark->hidden_lines > 0) {
      facts.findings.push_back({Severity::kWarning, "A byte 26 (end-of-file mark) at byte " +
                                                        std::to_string(facts.mark->offset) + " ends the data: the " +
                                                        Lines(facts.mark->hidden_lines) +
                                                        " after it are never counted or drawn."});
    }
  }
  // The first lines are read again only when a diagnosis can use them: line feeds alone were
  // found, or the count went through.
  const auto board = facts.ends.lf_alone > 0 || facts.counted ? BoardLayoutOf(files, path) : std::nullopt;
  DiagnoseLineEnds(facts, board);
  // With line feeds alone present, DiagnoseLineEnds has already given the board hint, so this
  // keeps it from being told twice.
  if (facts.counted && facts.ends.lf_alone == 0) DiagnoseBoardLayout(facts, table, board);
  // Asks for `counted` because a scan that failed on its first line also leaves zero lines, and
  // has its own fault.
  if (facts.counted && facts.lines_read == 0) {
    facts.findings.push_back({Severity::kFault,
                              "The listing holds no line: every walk meets its end at once and "
                              "the bulletin keeps its header alone."});
  } else if (facts.counted && facts.lines_read == 1) {
    facts.findings.push_back({Severity::kFault,
                              "The listing holds a single line, so no draw writes an entry: a walk skips it, or "
                              "stops at it and then reads past the end looking for the line after it."});
  }
  if (facts.lines_read > kLineCap) {
    facts.findings.push_back({Severity::kWarning,
                              "The listing has more than 16,777,216 lines; the count stops "
                              "there, and no draw starts beyond it."});
  }
  return facts;
}

std::vector<std::string> ReadListedLines(FileSystem& files, const std::string& path,
                                         const std::vector<std::size_t>& lines) {
  // Sized up front, so that texts[i] belongs to lines[i] even when reading stops early.
  std::vector<std::string> texts(lines.size());
  ChannelTable channels(files);
  try {
    channels.OpenChannel(path, kChannel, ChannelMode::kInput);
    std::size_t at = 0;  // lines read so far
    for (std::size_t i = 0; i < lines.size(); ++i) {
      channels.SkipLines(kChannel, lines[i] - 1 - at);
      texts[i] = channels.ReadLine(kChannel);
      at = lines[i];
    }
    channels.CloseAllChannels();
  } catch (const RunError&) {
    // The lines not read stay empty.
  }
  return texts;
}

}  // namespace lumbrix::check
