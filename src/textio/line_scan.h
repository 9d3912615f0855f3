// Searching buffered input for the bytes that end lines and data, many bytes
// in one step where the processor allows, one at a time elsewhere, with the
// same results. The widest search this processor has is chosen once, on
// first use; every search of the readers, and the count of line ends that
// checks a listing, goes through this one choice.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "textio/channel_limits.h"
#include "textio/text_bytes.h"

namespace lumbrix {

// Bytes that SkipPlainLines looks at together.
inline constexpr std::size_t kLineEndBlock = 64;

// Skips lines of `data`, which starts at a line start, for as long as the
// line rules come down to "every carriage return ends one line": every line
// feed stands right after a carriage return (and so belongs to that line
// end), no line comes near the value limit and the end-of-file mark does not
// stand there. Goes on through `data` a block at a time, up to `most` lines,
// stopping before the first block where that does not hold and at the last
// block of `data`, so that the exact reader takes the line there. Gives the
// bytes of the whole lines skipped, their line ends included, and sets
// `lines` to their number.
std::size_t SkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines);

// The first byte from `at` on, before `end`, at which a line read stops to
// look: a carriage return, a line feed, a byte 0 or the end-of-file mark;
// `end` when there is none.
const char* FindLineStop(const char* at, const char* end);

// The line ends in a run of bytes: its carriage returns, its line feeds and,
// of those, the line feeds that stand right after a carriage return.
struct LineEndCounts {
  std::size_t returns = 0;
  std::size_t feeds = 0;
  std::size_t pairs = 0;
};

// Adds the line ends of the `size` bytes at `data` to `counts`. `before` is
// the byte ahead of them, so that a pair split between two runs is counted.
void CountLineEnds(const char* data, std::size_t size, char before, LineEndCounts& counts);
// The same up to the first end-of-file mark, which it gives the place of
// (`size` when there is none): the mark and the bytes after it are not
// counted. Finding the mark takes no second look at the bytes.
std::size_t CountLineEndsToMark(const char* data, std::size_t size, char before, LineEndCounts& counts);

// How many bytes a search compares in one step. Each gives the same results;
// tests hold the wider ones to the one-byte search.
enum class LineSearch { kBytes, kSixteen, kThirtyTwo };
// The searches this processor can make, narrowest first.
std::vector<LineSearch> LineSearches();
std::size_t SkipPlainLines(LineSearch search, std::string_view data, std::size_t most, std::size_t& lines);
const char* FindLineStop(LineSearch search, const char* at, const char* end);
void CountLineEnds(LineSearch search, const char* data, std::size_t size, char before, LineEndCounts& counts);
std::size_t CountLineEndsToMark(LineSearch search, const char* data, std::size_t size, char before,
                                LineEndCounts& counts);

}  // namespace lumbrix
