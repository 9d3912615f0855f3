// The searches 32 bytes a step, with AVX2 compares and the bit counts of
// BMI1 and POPCNT. Only these functions are made for those instructions, so
// the program still runs on x86-64 processors without them: line_scan.cpp
// picks them only for a processor that has them. Each search is made whole,
// its compares inlined into its loop, with the processor's own instructions.
#include "textio/line_scan_kernels.h"

#if defined(__GNUC__) && defined(__x86_64__)

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textio/channel_limits.h"
#include "textio/line_scan_blocks.h"

namespace lumbrix::line_scan {
namespace {

// The carriage return, the line feed and the end-of-file mark, each in every
// byte of a 32-byte register: what the compares look for.
struct WideSoughtBytes {
  __m256i carriage_return;
  __m256i line_feed;
  __m256i end_mark;
};

__attribute__((target("avx2"), always_inline)) inline WideSoughtBytes WideSought() {
  return {_mm256_set1_epi8(static_cast<char>(kCarriageReturn)), _mm256_set1_epi8(static_cast<char>(kLineFeed)),
          _mm256_set1_epi8(static_cast<char>(kEndOfFileMark))};
}

__attribute__((target("avx2"))) BlockMasks WideMasksOf(const char* block) {
  const WideSoughtBytes sought = WideSought();
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const auto returns_low =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, sought.carriage_return)));
  const auto returns_high =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, sought.carriage_return)));
  const auto feeds_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, sought.line_feed)));
  const auto feeds_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, sought.line_feed)));
  const __m256i marks =
      _mm256_or_si256(_mm256_cmpeq_epi8(low, sought.end_mark), _mm256_cmpeq_epi8(high, sought.end_mark));
  return {std::uint64_t{returns_high} << 32 | returns_low, std::uint64_t{feeds_high} << 32 | feeds_low,
          _mm256_testz_si256(marks, marks) == 0};
}

// The odd line feeds found by comparing each byte with the one before it,
// read a byte further back, so that no mask of them needs to be made.
__attribute__((target("avx2"))) BlockScan WideNextScanOf(const char* block) {
  const WideSoughtBytes sought = WideSought();
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const __m256i low_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block - 1));
  const __m256i high_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 31));
  const __m256i odd_feeds = _mm256_or_si256(_mm256_andnot_si256(_mm256_cmpeq_epi8(low_before, sought.carriage_return),
                                                                _mm256_cmpeq_epi8(low, sought.line_feed)),
                                            _mm256_andnot_si256(_mm256_cmpeq_epi8(high_before, sought.carriage_return),
                                                                _mm256_cmpeq_epi8(high, sought.line_feed)));
  const __m256i odd = _mm256_or_si256(
      odd_feeds, _mm256_or_si256(_mm256_cmpeq_epi8(low, sought.end_mark), _mm256_cmpeq_epi8(high, sought.end_mark)));
  const auto returns_low =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, sought.carriage_return)));
  const auto returns_high =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, sought.carriage_return)));
  return {std::uint64_t{returns_high} << 32 | returns_low, _mm256_testz_si256(odd, odd) == 0};
}

// One 32-byte step of WideChunkReturns: the carriage returns at `at` added
// to `counts`, odd bytes there noted in `odd`.
__attribute__((target("avx2"), always_inline)) inline void WideChunkStep(const char* at, const char* at_before,
                                                                         __m256i& counts, __m256i& odd) {
  const WideSoughtBytes sought = WideSought();
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i bytes_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at_before));
  counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(bytes, sought.carriage_return));
  const __m256i odd_feeds = _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes_before, sought.carriage_return),
                                                _mm256_cmpeq_epi8(bytes, sought.line_feed));
  odd = _mm256_or_si256(odd, _mm256_or_si256(odd_feeds, _mm256_cmpeq_epi8(bytes, sought.end_mark)));
}

// The sum of the byte counters of a count or a chunk.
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

// The 16-byte searches, for the bytes that fill no 32-byte step. Called
// out of line, so that the 32-byte loops before them make no call.
const Kernels& Narrower() {
  const Kernels* sixteen = Sse2Kernels();
  return sixteen != nullptr ? *sixteen : ByteKernels();
}
__attribute__((noinline)) const char* NarrowerFindLineStop(const char* at, const char* end) {
  return Narrower().find_line_stop(at, end);
}
template <bool kToMark>
__attribute__((noinline)) std::size_t NarrowerCountLineEnds(const char* data, std::size_t size, char before,
                                                            LineEndCounts& counts) {
  const Kernels& narrower = Narrower();
  return (kToMark ? narrower.count_line_ends_to_mark : narrower.count_line_ends)(data, size, before, counts);
}

// The line stops among the 32 bytes at `at`.
__attribute__((target("avx2"))) std::uint32_t WideLineStops(const char* at) {
  const WideSoughtBytes sought = WideSought();
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i hits = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, sought.carriage_return), _mm256_cmpeq_epi8(bytes, sought.line_feed)),
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, zero), _mm256_cmpeq_epi8(bytes, sought.end_mark)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

__attribute__((target("avx2,bmi"), flatten)) const char* WideFindLineStop(const char* at, const char* end) {
  return FindLineStopWith<32, WideLineStops, NarrowerFindLineStop>(at, end);
}

// SixteenCountLineEnds (line_scan_sse2.cpp) 32 bytes a step, one step a turn;
// the bytes after the last whole step go to the 16-byte count.
template <bool kToMark>
__attribute__((target("avx2"))) std::size_t WideCountLineEnds(const char* data, std::size_t size, char before,
                                                              LineEndCounts& counts) {
  if (size == 0 || ByteCountLineEnds<kToMark>(data, 1, before, counts) == 0) return 0;
  const WideSoughtBytes sought = WideSought();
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
      const __m256i is_feed = _mm256_cmpeq_epi8(bytes, sought.line_feed);
      returns = _mm256_sub_epi8(returns, _mm256_cmpeq_epi8(bytes, sought.carriage_return));
      feeds = _mm256_sub_epi8(feeds, is_feed);
      pairs =
          _mm256_sub_epi8(pairs, _mm256_and_si256(is_feed, _mm256_cmpeq_epi8(bytes_before, sought.carriage_return)));
      if constexpr (kToMark) marks = _mm256_or_si256(marks, _mm256_cmpeq_epi8(bytes, sought.end_mark));
    }
    // A batch that holds the mark is counted again, up to it, a byte at a time.
    if (kToMark && _mm256_testz_si256(marks, marks) == 0) {
      return batch + ByteCountLineEnds<kToMark>(data + batch, at - batch, data[batch - 1], counts);
    }
    counts.returns += WideSumOfCounters(returns);
    counts.feeds += WideSumOfCounters(feeds);
    counts.pairs += WideSumOfCounters(pairs);
  }
  return at + NarrowerCountLineEnds<kToMark>(data + at, size - at, data[at - 1], counts);
}

}  // namespace

const Kernels* Avx2Kernels() {
  static constexpr Kernels kThirtyTwo{WideSkipPlainLines, WideFindLineStop, WideCountLineEnds<false>,
                                      WideCountLineEnds<true>};
  return &kThirtyTwo;
}

}  // namespace lumbrix::line_scan

#else

namespace lumbrix::line_scan {

const Kernels* Avx2Kernels() { return nullptr; }

}  // namespace lumbrix::line_scan

#endif
