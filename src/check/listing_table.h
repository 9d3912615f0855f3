// A listing reduced to one byte a line: what the walk's tests see of each
// line, read once with the run's own line reader. Following every possible
// draw on this table costs no further reading of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "check/check_report.h"
#include "platform/platform.h"
#include "run/walk_rules.h"
#include "textio/channels.h"
#include "textio/line_head.h"

namespace lumbrix::check {

// The most lines the count can tell apart, as a number of lines.
inline constexpr auto kLineCap = static_cast<std::size_t>(kLineCountCap);

// The low bits of a line's byte.
inline constexpr std::uint8_t kBlankStart = 1;    // begins with a blank: the walk goes on
inline constexpr std::uint8_t kContinuation = 2;  // a bar in column 32: continues an entry
inline constexpr std::uint8_t kBlankOrRule = 4;   // no letter or digit in its first 32 columns
inline constexpr std::uint8_t kMarkBits = 7;

struct ListingTable {
  std::vector<std::uint8_t> marks;        // one per line, for the first kLineCap lines
  std::size_t lines = 0;                  // every line the count reads, past the cap too
  std::size_t last_non_continuation = 0;  // the last line (from 1) with no bar in column 32, or 0
  // Element `line - 1` is true for each line that holds a control code
  // (check/control_codes.h), up to the last such line. Left to the caller.
  std::vector<bool> control_codes;
};

// The marks of one line.
std::uint8_t MarkLine(const LineHead& line);

// Reads channel `channel` (open for input) line by line to the end of the
// data, as the count does, into `table`. Raises what the count would raise,
// at the same line; `table` then holds the lines read before it.
void ScanListing(ChannelTable& channels, int channel, ListingTable& table);

}  // namespace lumbrix::check
