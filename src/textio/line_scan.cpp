#include "textio/line_scan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Processors that have them get the searches in 32-byte steps.
#define LUMBRIX_WIDE_SEARCH 1
#endif

#include "platform/platform.h"

namespace lumbrix {
namespace {

static_assert(kLineEndBlock == 64, "a block's masks are 64-bit words");

bool IsLineStop(unsigned char byte) {
  return byte == kCarriageReturn || byte == kLineFeed || byte == 0 || byte == kEndOfFileMark;
}

// Where the carriage returns and line feeds of a block stand (bit i is set
// when byte i of the block is one), and whether it holds the end-of-file mark.
struct BlockMasks {
  std::uint64_t returns = 0;
  std::uint64_t feeds = 0;
  bool mark = false;
};

BlockMasks ByteMasksOf(const char* block) {
  BlockMasks masks;
  for (std::size_t i = 0; i < kLineEndBlock; ++i) {
    const auto byte = static_cast<unsigned char>(block[i]);
    masks.returns |= std::uint64_t{byte == kCarriageReturn} << i;
    masks.feeds |= std::uint64_t{byte == kLineFeed} << i;
    masks.mark = masks.mark || byte == kEndOfFileMark;
  }
  return masks;
}

#if defined(__SSE2__)
BlockMasks SixteenMasksOf(const char* block) {
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  const __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
  BlockMasks masks;
  __m128i marks = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto returns = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage_return)));
    const auto feeds = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed)));
    marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, end_mark));
    masks.returns |= std::uint64_t{returns} << (16 * part);
    masks.feeds |= std::uint64_t{feeds} << (16 * part);
  }
  masks.mark = _mm_movemask_epi8(marks) != 0;
  return masks;
}
#endif

// What the skip needs to know of a block: where its carriage returns stand
// (bit i for byte i), and whether it holds anything that a plain count of
// carriage returns would get wrong: a line feed anywhere but right after a
// carriage return, or the end-of-file mark.
struct BlockScan {
  std::uint64_t returns = 0;
  bool odd = false;
};

BlockScan ScanOfMasks(const BlockMasks& masks, bool return_before) {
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

#if LUMBRIX_WIDE_SEARCH
__attribute__((target("avx2"))) BlockMasks WideMasksOf(const char* block) {
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(kEndOfFileMark));
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const auto returns_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, carriage_return)));
  const auto returns_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, carriage_return)));
  const auto feeds_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, line_feed)));
  const auto feeds_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, line_feed)));
  const __m256i marks = _mm256_or_si256(_mm256_cmpeq_epi8(low, end_mark), _mm256_cmpeq_epi8(high, end_mark));
  return {std::uint64_t{returns_high} << 32 | returns_low, std::uint64_t{feeds_high} << 32 | feeds_low,
          _mm256_testz_si256(marks, marks) == 0};
}

// The odd line feeds found by comparing each byte with the one before it,
// read a byte further back, so that no mask of them needs to be made.
__attribute__((target("avx2"))) BlockScan WideNextScanOf(const char* block) {
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(kEndOfFileMark));
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const __m256i low_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block - 1));
  const __m256i high_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 31));
  const __m256i odd_feeds = _mm256_or_si256(
      _mm256_andnot_si256(_mm256_cmpeq_epi8(low_before, carriage_return), _mm256_cmpeq_epi8(low, line_feed)),
      _mm256_andnot_si256(_mm256_cmpeq_epi8(high_before, carriage_return), _mm256_cmpeq_epi8(high, line_feed)));
  const __m256i odd =
      _mm256_or_si256(odd_feeds, _mm256_or_si256(_mm256_cmpeq_epi8(low, end_mark), _mm256_cmpeq_epi8(high, end_mark)));
  const auto returns_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, carriage_return)));
  const auto returns_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, carriage_return)));
  return {std::uint64_t{returns_high} << 32 | returns_low, _mm256_testz_si256(odd, odd) == 0};
}
#endif

// Keeps the lowest `count` set bits of `bits`.
std::uint64_t LowestBits(std::uint64_t bits, std::size_t count) {
  std::uint64_t kept = 0;
  for (; count > 0; --count) {
    kept |= bits & (~bits + 1);
    bits &= bits - 1;
  }
  return kept;
}

// Bytes whose carriage returns a wide search counts in one go.
constexpr std::size_t kChunk = 2048;
// A chunk holding a line feed that does not stand right after a carriage
// return, or the end-of-file mark.
constexpr std::size_t kOddChunk = static_cast<std::size_t>(-1);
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

std::size_t ByteSkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  return SkipPlainLinesWith<FirstScanOf<ByteMasksOf>, NextScanOf<ByteMasksOf>>(data, most, lines);
}

const char* ByteFindLineStop(const char* at, const char* end) {
  while (at != end && !IsLineStop(static_cast<unsigned char>(*at))) ++at;
  return at;
}

// Steps of a wide count between two sums of its byte counters: a counter
// gains at most one a step, so none can pass 255.
constexpr std::size_t kCountSteps = 255;

// CountLineEnds and, with `kToMark`, CountLineEndsToMark, a byte at a time.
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

#if defined(__SSE2__)
// The sum of the byte counters of a count or a chunk.
std::size_t SumOfCounters(__m128i counters) {
  const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// The carriage returns of a chunk, 16 bytes a step: a byte count in each
// lane (at most 128 a lane), summed at the end.
std::size_t SixteenChunkReturns(const char* chunk, const char* before) {
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  const __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
  __m128i counts = _mm_setzero_si128();
  __m128i odd = _mm_setzero_si128();
  for (std::size_t i = 0; i < kChunk; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + i));
    const __m128i bytes_before = _mm_loadu_si128(reinterpret_cast<const __m128i*>((i == 0 ? before : chunk - 1) + i));
    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, carriage_return));
    odd = _mm_or_si128(
        odd, _mm_andnot_si128(_mm_cmpeq_epi8(bytes_before, carriage_return), _mm_cmpeq_epi8(bytes, line_feed)));
    odd = _mm_or_si128(odd, _mm_cmpeq_epi8(bytes, end_mark));
  }
  if (_mm_movemask_epi8(odd) != 0) return kOddChunk;
  return SumOfCounters(counts);
}

std::size_t SixteenSkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  return SkipPlainLinesWith<FirstScanOf<SixteenMasksOf>, NextScanOf<SixteenMasksOf>, SixteenChunkReturns>(data, most,
                                                                                                          lines);
}

const char* SixteenFindLineStop(const char* at, const char* end) {
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  const __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
  const __m128i zero = _mm_setzero_si128();
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, carriage_return), _mm_cmpeq_epi8(bytes, line_feed)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, end_mark)));
    if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
      return at + std::countr_zero(static_cast<unsigned>(mask));
    }
  }
  return ByteFindLineStop(at, end);
}

// ByteCountLineEnds 16 bytes a step, two steps a turn: each compare gives a
// byte of all ones per match, which a subtraction counts in a byte counter;
// the counters are summed every kCountSteps steps. Each step compares its
// bytes with the ones a byte back too, for the pairs, so the first byte,
// whose byte before is not in memory, is counted alone.
template <bool kToMark>
std::size_t SixteenCountLineEnds(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  if (size == 0 || ByteCountLineEnds<kToMark>(data, 1, before, counts) == 0) return 0;
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  const __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
  __m128i returns = _mm_setzero_si128();
  __m128i feeds = returns;
  __m128i pairs = returns;
  __m128i marks = returns;
  auto step = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i bytes_before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    const __m128i is_feed = _mm_cmpeq_epi8(bytes, line_feed);
    returns = _mm_sub_epi8(returns, _mm_cmpeq_epi8(bytes, carriage_return));
    feeds = _mm_sub_epi8(feeds, is_feed);
    pairs = _mm_sub_epi8(pairs, _mm_and_si128(is_feed, _mm_cmpeq_epi8(bytes_before, carriage_return)));
    if constexpr (kToMark) marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, end_mark));
  };
  std::size_t at = 1;
  while (size - at >= 32) {
    const std::size_t batch = at;
    returns = feeds = pairs = marks = _mm_setzero_si128();
    for (std::size_t turn = 0; turn < kCountSteps / 2 && size - at >= 32; ++turn, at += 32) {
      step(data + at);
      step(data + at + 16);
    }
    // A batch that holds the mark is counted again, up to it, a byte at a time.
    if (kToMark && _mm_movemask_epi8(marks) != 0) {
      return batch + ByteCountLineEnds<kToMark>(data + batch, at - batch, data[batch - 1], counts);
    }
    counts.returns += SumOfCounters(returns);
    counts.feeds += SumOfCounters(feeds);
    counts.pairs += SumOfCounters(pairs);
  }
  return at + ByteCountLineEnds<kToMark>(data + at, size - at, data[at - 1], counts);
}
#endif

#if LUMBRIX_WIDE_SEARCH
// Everything inlined, so that the wide masks and the bit counts are made
// with the processor's own instructions.
// One 32-byte step of WideChunkReturns: the carriage returns at `at` added
// to `counts`, odd bytes there noted in `odd`.
__attribute__((target("avx2"), always_inline)) inline void WideChunkStep(const char* at, const char* at_before,
                                                                         __m256i& counts, __m256i& odd) {
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(kEndOfFileMark));
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i bytes_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at_before));
  counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(bytes, carriage_return));
  const __m256i odd_feeds =
      _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes_before, carriage_return), _mm256_cmpeq_epi8(bytes, line_feed));
  odd = _mm256_or_si256(odd, _mm256_or_si256(odd_feeds, _mm256_cmpeq_epi8(bytes, end_mark)));
}

// The sum of the byte counters of a wide count or chunk.
__attribute__((target("avx2"))) std::size_t WideSumOfCounters(__m256i counters) {
  const __m256i sums = _mm256_sad_epu8(counters, _mm256_setzero_si256());
  const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return static_cast<std::size_t>(_mm_cvtsi128_si64(halves) + _mm_extract_epi64(halves, 1));
}

// The carriage returns of a chunk, 64 bytes a step in two independent
// halves, so that no step waits for the one before it. A byte count in each
// lane (at most 32 a lane), summed at the end.
__attribute__((target("avx2"))) std::size_t WideChunkReturns(const char* chunk, const char* before) {
  __m256i counts_low = _mm256_setzero_si256();
  __m256i counts_high = _mm256_setzero_si256();
  __m256i odd_low = _mm256_setzero_si256();
  __m256i odd_high = _mm256_setzero_si256();
  WideChunkStep(chunk, before, counts_low, odd_low);
  WideChunkStep(chunk + 32, chunk + 31, counts_high, odd_high);
  for (std::size_t i = 64; i < kChunk; i += 64) {
    WideChunkStep(chunk + i, chunk + i - 1, counts_low, odd_low);
    WideChunkStep(chunk + i + 32, chunk + i + 31, counts_high, odd_high);
  }
  const __m256i odd = _mm256_or_si256(odd_low, odd_high);
  if (_mm256_testz_si256(odd, odd) == 0) return kOddChunk;
  // At most 32 a lane in each half: their sum stays within a byte.
  return WideSumOfCounters(_mm256_add_epi8(counts_low, counts_high));
}

__attribute__((target("avx2,popcnt,bmi"), flatten)) std::size_t WideSkipPlainLines(std::string_view data,
                                                                                   std::size_t most,
                                                                                   std::size_t& lines) {
  return SkipPlainLinesWith<FirstScanOf<WideMasksOf>, WideNextScanOf, WideChunkReturns>(data, most, lines);
}

__attribute__((target("avx2,bmi"))) const char* WideFindLineStop(const char* at, const char* end) {
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(kEndOfFileMark));
  const __m256i zero = _mm256_setzero_si256();
  for (; end - at >= 32; at += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, carriage_return), _mm256_cmpeq_epi8(bytes, line_feed)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, zero), _mm256_cmpeq_epi8(bytes, end_mark)));
    if (const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hits)); mask != 0) {
      return at + std::countr_zero(mask);
    }
  }
  return SixteenFindLineStop(at, end);
}

// SixteenCountLineEnds 32 bytes a step.
template <bool kToMark>
__attribute__((target("avx2"))) std::size_t WideCountLineEnds(const char* data, std::size_t size, char before,
                                                              LineEndCounts& counts) {
  if (size == 0 || ByteCountLineEnds<kToMark>(data, 1, before, counts) == 0) return 0;
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i end_mark = _mm256_set1_epi8(static_cast<char>(kEndOfFileMark));
  std::size_t at = 1;
  while (size - at >= 32) {
    const std::size_t batch = at;
    __m256i returns = _mm256_setzero_si256();
    __m256i feeds = _mm256_setzero_si256();
    __m256i pairs = _mm256_setzero_si256();
    __m256i marks = _mm256_setzero_si256();
    for (std::size_t step = 0; step < kCountSteps && size - at >= 32; ++step, at += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at));
      const __m256i bytes_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at - 1));
      const __m256i is_feed = _mm256_cmpeq_epi8(bytes, line_feed);
      returns = _mm256_sub_epi8(returns, _mm256_cmpeq_epi8(bytes, carriage_return));
      feeds = _mm256_sub_epi8(feeds, is_feed);
      pairs = _mm256_sub_epi8(pairs, _mm256_and_si256(is_feed, _mm256_cmpeq_epi8(bytes_before, carriage_return)));
      if constexpr (kToMark) marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(bytes, end_mark));
    }
    if (kToMark && _mm256_testz_si256(marks, marks) == 0) {
      return batch + ByteCountLineEnds<kToMark>(data + batch, at - batch, data[batch - 1], counts);
    }
    counts.returns += WideSumOfCounters(returns);
    counts.feeds += WideSumOfCounters(feeds);
    counts.pairs += WideSumOfCounters(pairs);
  }
  return at + SixteenCountLineEnds<kToMark>(data + at, size - at, data[at - 1], counts);
}

// Asked once, at the first search.
bool HasWideSearch() {
  static const bool has = ProcessorHasWideCompares();
  return has;
}
#endif

// CountLineEnds and CountLineEndsToMark of the width `search`.
template <bool kToMark>
std::size_t CountLineEndsWith(LineSearch search, const char* data, std::size_t size, char before,
                              LineEndCounts& counts) {
  switch (search) {
#if LUMBRIX_WIDE_SEARCH
    case LineSearch::kThirtyTwo:
      if (HasWideSearch()) return WideCountLineEnds<kToMark>(data, size, before, counts);
      break;
#endif
#if defined(__SSE2__)
    case LineSearch::kSixteen: return SixteenCountLineEnds<kToMark>(data, size, before, counts);
#endif
    default: break;
  }
  return ByteCountLineEnds<kToMark>(data, size, before, counts);
}

// The widest search, chosen at the first search.
LineSearch Widest() {
  static const LineSearch widest = LineSearches().back();
  return widest;
}

}  // namespace

std::vector<LineSearch> LineSearches() {
  std::vector<LineSearch> searches{LineSearch::kBytes};
#if defined(__SSE2__)
  searches.push_back(LineSearch::kSixteen);
#endif
#if LUMBRIX_WIDE_SEARCH
  if (HasWideSearch()) searches.push_back(LineSearch::kThirtyTwo);
#endif
  return searches;
}

std::size_t SkipPlainLines(LineSearch search, std::string_view data, std::size_t most, std::size_t& lines) {
  switch (search) {
#if LUMBRIX_WIDE_SEARCH
    case LineSearch::kThirtyTwo:
      if (HasWideSearch()) return WideSkipPlainLines(data, most, lines);
      break;
#endif
#if defined(__SSE2__)
    case LineSearch::kSixteen: return SixteenSkipPlainLines(data, most, lines);
#endif
    default: break;
  }
  return ByteSkipPlainLines(data, most, lines);
}

const char* FindLineStop(LineSearch search, const char* at, const char* end) {
  switch (search) {
#if LUMBRIX_WIDE_SEARCH
    case LineSearch::kThirtyTwo:
      if (HasWideSearch()) return WideFindLineStop(at, end);
      break;
#endif
#if defined(__SSE2__)
    case LineSearch::kSixteen: return SixteenFindLineStop(at, end);
#endif
    default: break;
  }
  return ByteFindLineStop(at, end);
}

void CountLineEnds(LineSearch search, const char* data, std::size_t size, char before, LineEndCounts& counts) {
  CountLineEndsWith<false>(search, data, size, before, counts);
}

std::size_t CountLineEndsToMark(LineSearch search, const char* data, std::size_t size, char before,
                                LineEndCounts& counts) {
  return CountLineEndsWith<true>(search, data, size, before, counts);
}

std::size_t SkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  return SkipPlainLines(Widest(), data, most, lines);
}

const char* FindLineStop(const char* at, const char* end) { return FindLineStop(Widest(), at, end); }

void CountLineEnds(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  CountLineEnds(Widest(), data, size, before, counts);
}

std::size_t CountLineEndsToMark(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  return CountLineEndsToMark(Widest(), data, size, before, counts);
}

}  // namespace lumbrix
