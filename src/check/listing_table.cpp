#include "check/listing_table.h"

#include "run/walk_rules.h"

namespace lumbrix::check {
namespace {

bool IsLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::uint8_t MarkLine(const LineHead& line) {
  const std::string_view head = line.Kept();
  std::uint8_t marks = 0;
  if (SendsTheWalkOn(head)) marks |= kBlankStart;
  if (IsContinuationLine(head)) marks |= kContinuation;
  // Only a line that can be an entry needs the look for a word.
  if ((marks & kBlankStart) != 0) return marks;
  for (char c : head) {
    if (IsLetterOrDigit(c)) return marks;
  }
  return marks | kBlankOrRule;
}

void ScanListing(ChannelTable& channels, int channel, ListingTable& table) {
  table.marks.clear();
  table.lines = 0;
  table.last_non_continuation = 0;
  while (table.marks.size() < kLineCap) {
    if (channels.AtEndOfFile(channel)) return;
    const std::uint8_t marks = MarkLine(channels.ReadLineHead(channel));
    table.marks.push_back(marks);
    ++table.lines;
    if ((marks & kContinuation) == 0) table.last_non_continuation = table.lines;
  }
  // Past the cap no draw can start, and only the number of lines matters.
  table.lines += channels.CountLines(channel);
}

}  // namespace lumbrix::check
