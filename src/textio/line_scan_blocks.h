// What every width of the line scan (line_scan.h) shares: what a search
// learns of a 64-byte block, the walks of SkipPlainLines and FindLineStop
// that a width fills in with its own compares, and the searches a byte at a
// time, on which the wider ones fall back for the bytes that fill no step.
// Included by the files of the line scan alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio/channel_limits.h"
#include "textio/line_scan.h"

namespace lumbrix::line_scan {

static_assert(kLineEndBlock == 64, "a block's masks are 64-bit words");

inline bool IsLineStop(unsigned char byte) {
  return byte == kCarriageReturn || byte == kLineFeed || byte == 0 || byte == kEndOfFileMark;
}

// Where the carriage returns and line feeds of a block stand (bit i is set
// when byte i of the block is one), and whether it holds the end-of-file mark.
struct BlockMasks {
  std::uint64_t returns = 0;
  std::uint64_t feeds = 0;
  bool mark = false;
};

inline BlockMasks ByteMasksOf(const char* block) {
  BlockMasks masks;
  for (std::size_t i = 0; i < kLineEndBlock; ++i) {
    const auto byte = static_cast<unsigned char>(block[i]);
    masks.returns |= std::uint64_t{byte == kCarriageReturn} << i;
    masks.feeds |= std::uint64_t{byte == kLineFeed} << i;
    masks.mark = masks.mark || byte == kEndOfFileMark;
  }
  return masks;
}

// What the skip needs to know of a block: where its carriage returns stand
// (bit i for byte i), and whether it holds anything that a plain count of
// carriage returns would get wrong: a line feed anywhere but right after a
// carriage return, or the end-of-file mark.
struct BlockScan {
  std::uint64_t returns = 0;
  bool odd = false;
};

inline BlockScan ScanOfMasks(const BlockMasks& masks, bool return_before) {
  return {masks.returns, masks.mark || (masks.feeds & ~((masks.returns << 1) | std::uint64_t{return_before})) != 0};
}

// A search scans the block that opens the data as if the byte before it
// were no carriage return (it may not be read), and reads that byte for
// every later block.
template <BlockMasks (*Masks)(const char*)>
BlockScan FirstScanOf(const char* block) {
  return ScanOfMasks(Masks(block), false);
}
template <BlockMasks (*Masks)(const char*)>
BlockScan NextScanOf(const char* block) {
  return ScanOfMasks(Masks(block), static_cast<unsigned char>(block[-1]) == kCarriageReturn);
}

// Keeps the lowest `count` set bits of `bits`.
inline std::uint64_t LowestBits(std::uint64_t bits, std::size_t count) {
  std::uint64_t kept = 0;
  for (; count > 0; --count) {
    kept |= bits & (~bits + 1);
    bits &= bits - 1;
  }
  return kept;
}

// Bytes whose carriage returns a wide search counts in one go.
inline constexpr std::size_t kChunk = 2048;
// A chunk holding a line feed that does not stand right after a carriage
// return, or the end-of-file mark.
inline constexpr std::size_t kOddChunk = static_cast<std::size_t>(-1);
static_assert(2 * kChunk < kMaxReadValue, "a line between two chunks' line ends stays below the limit");

// The loop of SkipPlainLines over the chunks that `Chunk` counts and the
// blocks that `First` and `Next` scan. `Chunk` gives the carriage returns
// of the kChunk bytes at its first argument, or kOddChunk; its second
// argument shows the bytes before them, one byte back. Every chunk passed
// over holds a line end, so no line among them comes near the limit.
template <BlockScan (*First)(const char*), BlockScan (*Next)(const char*),
          std::size_t (*Chunk)(const char*, const char*) = nullptr>
inline std::size_t SkipPlainLinesWith(std::string_view data, std::size_t most, std::size_t& lines) {
  lines = 0;
  std::size_t line_start = 0;  // where the next line starts, bar the line feed of its line end
  std::size_t at = 0;
  if constexpr (Chunk != nullptr) {
    // A chunk holds at most kChunk line ends: with fewer lines to go than
    // that, the blocks alone count.
    for (; at + kChunk < data.size() && most - lines >= kChunk; at += kChunk) {
      // The data's first byte has no byte before it: one that is no line end.
      char opening[kLineEndBlock] = {};
      const char* before = data.data() + at - 1;
      if (at == 0) {
        std::memcpy(opening + 1, data.data(), sizeof opening - 1);
        before = opening;
      }
      const std::size_t count = Chunk(data.data() + at, before);
      if (count == kOddChunk || count == 0) break;
      lines += count;
    }
    if (at > 0) {
      line_start = at;
      while (static_cast<unsigned char>(data[line_start - 1]) != kCarriageReturn) --line_start;
    }
  }
  auto scan = [&data](std::size_t block) { return block == 0 ? First(data.data()) : Next(data.data() + block); };
  // Two blocks a step while both hold only plain lines and `most` is far.
  for (; at + 2 * kLineEndBlock < data.size(); at += 2 * kLineEndBlock) {
    const BlockScan first = scan(at);
    const BlockScan second = Next(data.data() + at + kLineEndBlock);
    const std::size_t to_first_end = first.returns != 0
                                         ? static_cast<std::size_t>(std::countr_zero(first.returns))
                                         : kLineEndBlock + static_cast<std::size_t>(std::countr_zero(second.returns));
    const auto count = static_cast<std::size_t>(std::popcount(first.returns) + std::popcount(second.returns));
    if (first.odd || second.odd || at + to_first_end - line_start > kMaxReadValue || count > most - lines) break;
    lines += count;
    if (second.returns != 0) {
      line_start = at + 2 * kLineEndBlock - static_cast<std::size_t>(std::countl_zero(second.returns));
    } else if (first.returns != 0) {
      line_start = at + kLineEndBlock - static_cast<std::size_t>(std::countl_zero(first.returns));
    }
  }
  for (; at + kLineEndBlock < data.size() && lines < most; at += kLineEndBlock) {
    const BlockScan block = scan(at);
    if (block.odd) break;
    // The first line that ends in this block may be long; the others are
    // shorter than a block. Without a carriage return this is the line so
    // far. A line feed that starts the line is counted too, to be safe.
    if (at + static_cast<std::size_t>(std::countr_zero(block.returns)) - line_start > kMaxReadValue) break;
    std::uint64_t ends = block.returns;
    auto count = static_cast<std::size_t>(std::popcount(ends));
    if (count > most - lines) {
      count = most - lines;
      ends = LowestBits(ends, count);
    }
    lines += count;
    if (ends != 0) line_start = at + kLineEndBlock - static_cast<std::size_t>(std::countl_zero(ends));
  }
  // The byte after the last line end's carriage return is within `data`.
  if (lines > 0 && static_cast<unsigned char>(data[line_start]) == kLineFeed) ++line_start;
  return line_start;
}

inline const char* ByteFindLineStop(const char* at, const char* end) {
  while (at != end && !IsLineStop(static_cast<unsigned char>(*at))) ++at;
  return at;
}

// FindLineStop `kWidth` bytes a step: `Stops` gives where the line stops
// stand among the kWidth bytes at its argument (bit i for byte i), and
// `Rest` searches the bytes after the last whole step.
template <std::ptrdiff_t kWidth, std::uint32_t (*Stops)(const char*),
          const char* (*Rest)(const char*, const char*) = ByteFindLineStop>
inline const char* FindLineStopWith(const char* at, const char* end) {
  static_assert(kWidth <= 32, "a step's stops fill one 32-bit word");
  for (; end - at >= kWidth; at += kWidth) {
    if (const std::uint32_t stops = Stops(at); stops != 0) return at + std::countr_zero(stops);
  }
  return Rest(at, end);
}

// Steps of a wide count between two sums of its byte counters: a counter
// gains at most one a step, so none can pass 255.
inline constexpr std::size_t kCountSteps = 255;

// CountLineEnds and, with `kToMark`, CountLineEndsToMark, a byte at a time.
// Gives the bytes counted: `size`, or where the mark stands.
template <bool kToMark>
std::size_t ByteCountLineEnds(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  auto previous = static_cast<unsigned char>(before);
  for (std::size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (kToMark && byte == kEndOfFileMark) return i;
    counts.returns += byte == kCarriageReturn ? 1 : 0;
    counts.feeds += byte == kLineFeed ? 1 : 0;
    counts.pairs += previous == kCarriageReturn && byte == kLineFeed ? 1 : 0;
    previous = byte;
  }
  return size;
}

}  // namespace lumbrix::line_scan
