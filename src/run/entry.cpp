#include "run/entry.h"

namespace lumbrix {
namespace {

// Every line goes first to the screen, then to the bulletin file.
void WriteEntryLine(RunContext& run, const std::string& line) {
  run.output.PrintString(line, ItemEnding::EndOfLine);
  run.output.SelectOutput(kBulletinChannel);
  run.output.PrintString(line, ItemEnding::EndOfLine);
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
    for (state.SkipCounter = 1; state.SkipCounter <= state.SkipTarget; state.SkipCounter += 1) {
      channels.ReadLine(kWalkChannel);
    }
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
