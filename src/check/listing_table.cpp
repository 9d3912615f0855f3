#include "check/listing_table.h"

#include <cstring>

#include "check/walk_rules_shared.h"

namespace lumbrix::check {
namespace {

bool IsLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

// Eight bytes at a time: a word with none of the three bytes looked for is
// passed in one step.
std::uint64_t HasByte(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighs;
}

}  // namespace

std::uint8_t MarkLine(const LineHead& line) {
  const std::string_view head = line.Kept();
  std::uint8_t marks = 0;
  if (BeginsWithBlank(head)) marks |= kBlankStart;
  if (IsContinuationLine(head)) marks |= kContinuation;
  bool wordless = true;
  for (char c : head) wordless = wordless && !IsLetterOrDigit(c);
  if (wordless) marks |= kBlankOrRule;
  return marks;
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

void ScanLineEnds(FileHandle& file, LineEnds& ends, std::optional<EndMark>& mark) {
  ends = {};
  mark.reset();
  std::vector<char> block(256 * 1024);
  std::size_t offset = 0;
  bool after_cr = false;   // the byte before was a carriage return
  bool in_line = false;    // bytes of a line stand since the last line end
  std::size_t hidden = 0;  // line ends after the mark
  for (;;) {
    const std::size_t got = file.Read(block.data(), block.size());
    if (got == 0) break;
    std::size_t i = 0;
    while (i < got) {
      if (!after_cr && i + 8 <= got) {
        std::uint64_t word;
        std::memcpy(&word, block.data() + i, sizeof word);
        if ((HasByte(word, kCarriageReturn) | HasByte(word, kLineFeed) | HasByte(word, kEndOfFileMark)) == 0) {
          in_line = true;
          i += 8;
          continue;
        }
      }
      const auto byte = static_cast<unsigned char>(block[i]);
      ++i;
      if (byte == kEndOfFileMark && !mark) {
        if (after_cr) ++ends.cr_alone;
        ends.unended_last = in_line && !after_cr;
        mark = EndMark{offset + i - 1, 0, 0};
        after_cr = false;
        in_line = false;
        continue;
      }
      const bool line_end = byte == kCarriageReturn || (byte == kLineFeed && !after_cr);
      if (!mark) {
        if (byte == kLineFeed) {
          ++(after_cr ? ends.cr_lf : ends.lf_alone);
        } else if (after_cr) {
          ++ends.cr_alone;
        }
      } else if (line_end) {
        ++hidden;
      }
      after_cr = byte == kCarriageReturn;
      in_line = !line_end && byte != kLineFeed;
    }
    offset += got;
  }
  if (!mark) {
    if (after_cr) ++ends.cr_alone;
    ends.unended_last = in_line;
  } else {
    mark->hidden_lines = hidden + (in_line ? 1 : 0);
  }
}

}  // namespace lumbrix::check
