// The three ways of reading a channel's input: a text field, a number field
// and a whole line. Each takes exactly the bytes its rules name, so the next
// read of whatever kind starts with the first byte not taken.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "textio/channel_stream.h"
#include "textio/line_head.h"

namespace lumbrix {

class LineIndex;

// Raise 62 when the data ends before the first byte (for the fields: before
// the first byte other than a blank), and 5 when a value would collect more
// than kMaxReadValue bytes.
std::string ReadTextFieldFrom(Channel& in);
float ReadNumberFieldFrom(Channel& in);
std::string ReadLineFrom(Channel& in);

// Takes exactly the bytes ReadLineFrom would, with the same failures, and
// keeps only the line's head and length.
LineHead ReadLineHeadFrom(Channel& in);
// What a count tells the skips it reads a file with: the index to offer
// the line starts to, the whole lines taken before the skip, and the place
// at which to stop.
struct CountTrail {
  LineIndex* index = nullptr;
  std::uint64_t lines_before = 0;
  // The skip stops at the first line start it reaches at this offset in the
  // file or after it.
  std::uint64_t stop_offset = std::numeric_limits<std::uint64_t>::max();
};

// Takes exactly the bytes that up to `most` ReadLineFrom calls would, each
// made only while the data has not ended, and keeps none of them. Gives the
// number of lines taken; raises what those reads would, at the same place.
// Offers every line start it passes to the trail's index when one is given,
// and stops early at the trail's block.
std::size_t SkipLinesFrom(Channel& in, std::size_t most, const CountTrail& trail = {});

}  // namespace lumbrix
