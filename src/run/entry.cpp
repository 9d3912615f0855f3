#include "run/entry.h"

#include <string>

#include "run/run_state.h"
#include "run/walk_rules.h"

namespace lumbrix {
namespace {

// Every line goes first to the screen, then to the bulletin file.
void WriteEntryLine(TextOutput& output, const std::string& line) {
  output.PrintString(line, ItemEnding::EndOfLine);
  output.SelectOutput(kBulletinChannel);
  output.PrintString(line, ItemEnding::EndOfLine);
}

}  // namespace

WalkEnd ExtractEntry(float picked_line, float skip_offset, ChannelTable& channels, TextOutput& output,
                     std::string* entry_line) {
  // Seek: every (S + 1)-th line is a candidate until one does not begin
  // with a blank. There is no end test inside the skip.
  std::string line;
  for (;;) {
    if (channels.AtEndOfFile(kWalkChannel)) return WalkEnd::kListingEnded;
    channels.SkipLines(kWalkChannel, SkipCount(SkipTarget(picked_line, skip_offset)));
    line = channels.ReadLine(kWalkChannel);
    if (!SendsTheWalkOn(line)) break;
  }

  // Copy: the entry line as read, then its continuation lines, then the
  // credit. The line that ends the entry is not written, even an entry line.
  WriteEntryLine(output, line);
  if (entry_line != nullptr) *entry_line = line;
  for (;;) {
    line = channels.ReadLine(kWalkChannel);
    if (!IsContinuationLine(line)) break;
    line[kContinuationColumn - 1] = ' ';
    WriteEntryLine(output, line);
  }
  WriteEntryLine(output, std::string(kCreditLine));
  return WalkEnd::kCreditWritten;
}

}  // namespace lumbrix
