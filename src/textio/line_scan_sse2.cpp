// The searches 16 bytes a step, with the SSE2 compares that every x86-64
// processor has.
#include "textio/line_scan_kernels.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/channel_limits.h"
#include "textio/line_scan_blocks.h"

namespace lumbrix::line_scan {
namespace {

// The carriage return, the line feed and the end-of-file mark, each in every
// byte of a register: what the compares look for.
struct SoughtBytes {
  __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  __m128i end_mark = _mm_set1_epi8(static_cast<char>(kEndOfFileMark));
};

BlockMasks SixteenMasksOf(const char* block) {
  const SoughtBytes sought;
  BlockMasks masks;
  __m128i marks = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto returns = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, sought.carriage_return)));
    const auto feeds = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, sought.line_feed)));
    marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, sought.end_mark));
    masks.returns |= std::uint64_t{returns} << (16 * part);
    masks.feeds |= std::uint64_t{feeds} << (16 * part);
  }
  masks.mark = _mm_movemask_epi8(marks) != 0;
  return masks;
}

// The sum of the byte counters of a count or a chunk.
std::size_t SumOfCounters(__m128i counters) {
  const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// The carriage returns of a chunk, 16 bytes a step: a byte count in each
// lane (at most 128 a lane), summed at the end.
std::size_t SixteenChunkReturns(const char* chunk, const char* before) {
  const SoughtBytes sought;
  __m128i counts = _mm_setzero_si128();
  __m128i odd = _mm_setzero_si128();
  for (std::size_t i = 0; i < kChunk; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + i));
    const __m128i bytes_before = _mm_loadu_si128(reinterpret_cast<const __m128i*>((i == 0 ? before : chunk - 1) + i));
    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, sought.carriage_return));
    odd = _mm_or_si128(odd, _mm_andnot_si128(_mm_cmpeq_epi8(bytes_before, sought.carriage_return),
                                             _mm_cmpeq_epi8(bytes, sought.line_feed)));
    odd = _mm_or_si128(odd, _mm_cmpeq_epi8(bytes, sought.end_mark));
  }
  if (_mm_movemask_epi8(odd) != 0) return kOddChunk;
  return SumOfCounters(counts);
}

std::size_t SixteenSkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  return SkipPlainLinesWith<FirstScanOf<SixteenMasksOf>, NextScanOf<SixteenMasksOf>, SixteenChunkReturns>(data, most,
                                                                                                          lines);
}

// The line stops among the 16 bytes at `at`.
std::uint32_t SixteenLineStops(const char* at) {
  const SoughtBytes sought;
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i hits =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, sought.carriage_return), _mm_cmpeq_epi8(bytes, sought.line_feed)),
                   _mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, sought.end_mark)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}

const char* SixteenFindLineStop(const char* at, const char* end) {
  return FindLineStopWith<16, SixteenLineStops>(at, end);
}

// ByteCountLineEnds 16 bytes a step, two steps a turn: each compare gives a
// byte of all ones per match, which a subtraction counts in a byte counter;
// the counters are summed every kCountSteps steps. Each step compares its
// bytes with the ones a byte back too, for the pairs, so the first byte,
// whose byte before is not in memory, is counted alone.
template <bool kToMark>
std::size_t SixteenCountLineEnds(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  if (size == 0 || ByteCountLineEnds<kToMark>(data, 1, before, counts) == 0) return 0;
  const SoughtBytes sought;
  __m128i returns = _mm_setzero_si128();
  __m128i feeds = returns;
  __m128i pairs = returns;
  __m128i marks = returns;
  auto step = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i bytes_before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
    const __m128i is_feed = _mm_cmpeq_epi8(bytes, sought.line_feed);
    returns = _mm_sub_epi8(returns, _mm_cmpeq_epi8(bytes, sought.carriage_return));
    feeds = _mm_sub_epi8(feeds, is_feed);
    pairs = _mm_sub_epi8(pairs, _mm_and_si128(is_feed, _mm_cmpeq_epi8(bytes_before, sought.carriage_return)));
    if constexpr (kToMark) marks = _mm_or_si128(marks, _mm_cmpeq_epi8(bytes, sought.end_mark));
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

}  // namespace

const Kernels* Sse2Kernels() {
  static constexpr Kernels kSixteen{SixteenSkipPlainLines, SixteenFindLineStop, SixteenCountLineEnds<false>,
                                    SixteenCountLineEnds<true>};
  return &kSixteen;
}

}  // namespace lumbrix::line_scan

#else

namespace lumbrix::line_scan {

const Kernels* Sse2Kernels() { return nullptr; }

}  // namespace lumbrix::line_scan

#endif
