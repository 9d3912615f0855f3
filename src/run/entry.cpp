#include "run/entry.h"

#include <limits>

namespace lumbrix {
namespace {

// Every line goes first to the screen, then to the bulletin file.
void WriteEntryLine(RunContext& run, const std::string& line) {
  run.output.PrintString(line, ItemEnding::EndOfLine);
  run.output.SelectOutput(kBulletinChannel);
  run.output.PrintString(line, ItemEnding::EndOfLine);
}

// The lines one pass of the skip reads: the counter runs 1, 2, ... while it
// is not above SkipTarget. At 2^24 single precision stops the counter, and
// the skip reads on until a read fails.
std::size_t SkipCount(float target) {
  if (!(target >= 1.0f)) return 0;
  if (target >= 16777216.0f) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(target);
}

bool IsContinuationLine(const std::string& line) {
  return line.size() >= kContinuationColumn && line[kContinuationColumn - 1] == '|';
}

}  // namespace

WalkEnd ExtractEntry(RunContext& run) {
  RunState& state = run.state;
  ChannelTable& channels = run.channels;

  // Seek: every (S + 1)-th line is a candidate until one does not begin
  // with a blank. There is no end test inside the skip.
  for (;;) {
    if (channels.AtEndOfFile(kWalkChannel)) return WalkEnd::kListingEnded;
    state.SkipTarget = state.PickedLine + state.config.SkipOffset;
    channels.SkipLines(kWalkChannel, SkipCount(state.SkipTarget));
    state.CurrentLine = channels.ReadLine(kWalkChannel);
    if (state.CurrentLine.empty() || state.CurrentLine.front() != ' ') break;
  }

  // Copy: the entry line as read, then its continuation lines, then the credit.
  WriteEntryLine(run, state.CurrentLine);
  for (;;) {
    state.CurrentLine = channels.ReadLine(kWalkChannel);
    if (!IsContinuationLine(state.CurrentLine)) {
      // The line that ended the entry is not written, even an entry line.
      state.EntryDone = 1;
      state.CurrentLine = CreditLine;
    } else {
      state.CurrentLine[kContinuationColumn - 1] = ' ';
    }
    WriteEntryLine(run, state.CurrentLine);
    if (state.EntryDone == 1) return WalkEnd::kCreditWritten;
  }
}

}  // namespace lumbrix
