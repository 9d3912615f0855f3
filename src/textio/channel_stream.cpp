#include "textio/channel_stream.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
// Processors that have them get the line search in 32-byte steps.
#define LUMBRIX_WIDE_SEARCH 1
#endif

#include "textio/channel_faults.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;

// Where `byte` first stands in the first `size` bytes of `data`, else `size`.
std::size_t Find(const char* data, std::size_t size, unsigned char byte) {
  const void* found = std::memchr(data, byte, size);
  return found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - data);
}

}  // namespace

Channel::Channel(std::unique_ptr<FileHandle> file, ChannelMode mode)
    : file_(std::move(file)),
      mode_(mode),
      device_(file_->IsCharacterDevice()),
      buffer_(mode == ChannelMode::kInput ? kLargeRefill : kChannelBufferSize) {}

bool Channel::Refill() {
  // Once the end is met, and at the mark, the file is never read again.
  if (ended_ || data_end_ < filled_) {
    ended_ = true;
    return false;
  }
  std::size_t got;
  try {
    got = file_->Read(buffer_.data(), refill_size_);
  } catch (const PlatformError& e) {
    throw RunError(ReadFaultError(e.fault()), HostDetail(e));
  }
  position_ = 0;
  filled_ = got;
  // The mark is looked for once per block, so that no taking of a byte
  // needs to test for it.
  data_end_ = Find(buffer_.data(), filled_, kEndOfFileMark);
  refill_size_ = Find(buffer_.data(), data_end_, kCarriageReturn) < data_end_ ? kLargeRefill : kSmallRefill;
  if (data_end_ == 0) ended_ = true;
  return !ended_;
}

// A refill happens only before a byte is taken, so the byte just taken is
// always still in the buffer.
void Channel::PutBack() { --position_; }

void Channel::Write(std::string_view bytes) {
  for (char c : bytes) {
    if (device_ && static_cast<unsigned char>(c) == kEndOfFileMark) continue;
    buffer_[filled_++] = c;
    if (filled_ == buffer_.size()) WriteOut();
  }
}

void Channel::WriteOut() {
  std::size_t size = filled_;
  filled_ = 0;  // on a failure these bytes are lost, and a later close does not retry them
  try {
    // A device has no old content to cut.
    if (!cut_ && !device_) file_->Truncate();
    cut_ = true;
    if (size > 0) file_->Write(buffer_.data(), size);
  } catch (const PlatformError& e) {
    throw RunError(WriteFaultError(e.fault(), device_), HostDetail(e));
  }
}

namespace {

static_assert(kLineEndBlock == 64, "a block's masks are 64-bit words");

// Where the carriage returns and line feeds of a block stand: bit i is set
// when byte i of the block is one.
struct BlockMasks {
  std::uint64_t returns = 0;
  std::uint64_t feeds = 0;
};

BlockMasks ByteMasksOf(const char* block) {
  BlockMasks masks;
  for (std::size_t i = 0; i < kLineEndBlock; ++i) {
    masks.returns |= std::uint64_t{static_cast<unsigned char>(block[i]) == kCarriageReturn} << i;
    masks.feeds |= std::uint64_t{static_cast<unsigned char>(block[i]) == kLineFeed} << i;
  }
  return masks;
}

#if defined(__SSE2__)
BlockMasks SixteenMasksOf(const char* block) {
  const __m128i carriage_return = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLineFeed));
  BlockMasks masks;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const auto returns = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage_return)));
    const auto feeds = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed)));
    masks.returns |= std::uint64_t{returns} << (16 * part);
    masks.feeds |= std::uint64_t{feeds} << (16 * part);
  }
  return masks;
}
#endif

// What the skip needs to know of a block: where its carriage returns stand
// (bit i for byte i), and whether a line feed in it stands anywhere but
// right after a carriage return.
struct BlockScan {
  std::uint64_t returns = 0;
  bool odd_feed = false;
};

BlockScan ScanOfMasks(const BlockMasks& masks, bool return_before) {
  return {masks.returns, (masks.feeds & ~((masks.returns << 1) | std::uint64_t{return_before})) != 0};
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
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const auto returns_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, carriage_return)));
  const auto returns_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, carriage_return)));
  const auto feeds_low = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, line_feed)));
  const auto feeds_high = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, line_feed)));
  return {std::uint64_t{returns_high} << 32 | returns_low, std::uint64_t{feeds_high} << 32 | feeds_low};
}

// The odd line feeds found by comparing each byte with the one before it,
// read a byte further back, so that no mask of them needs to be made.
__attribute__((target("avx2"))) BlockScan WideNextScanOf(const char* block) {
  const __m256i carriage_return = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i line_feed = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
  const __m256i low_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block - 1));
  const __m256i high_before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 31));
  const __m256i odd = _mm256_or_si256(
      _mm256_andnot_si256(_mm256_cmpeq_epi8(low_before, carriage_return), _mm256_cmpeq_epi8(low, line_feed)),
      _mm256_andnot_si256(_mm256_cmpeq_epi8(high_before, carriage_return), _mm256_cmpeq_epi8(high, line_feed)));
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

// The loop of SkipPlainLines over the blocks that `First` and `Next` scan.
template <BlockScan (*First)(const char*), BlockScan (*Next)(const char*)>
inline std::size_t SkipPlainLinesWith(std::string_view data, std::size_t most, std::size_t& lines) {
  lines = 0;
  std::size_t line_start = 0;  // where the next line starts, bar the line feed of its line end
  std::size_t at = 0;
  auto scan = [&data](std::size_t block) { return block == 0 ? First(data.data()) : Next(data.data() + block); };
  // Two blocks a step while both hold only plain lines and `most` is far.
  for (; at + 2 * kLineEndBlock < data.size(); at += 2 * kLineEndBlock) {
    const BlockScan first = scan(at);
    const BlockScan second = Next(data.data() + at + kLineEndBlock);
    const std::size_t to_first_end = first.returns != 0
                                         ? static_cast<std::size_t>(std::countr_zero(first.returns))
                                         : kLineEndBlock + static_cast<std::size_t>(std::countr_zero(second.returns));
    const auto count = static_cast<std::size_t>(std::popcount(first.returns) + std::popcount(second.returns));
    if (first.odd_feed || second.odd_feed || at + to_first_end - line_start > kMaxReadValue || count > most - lines) {
      break;
    }
    lines += count;
    if (second.returns != 0) {
      line_start = at + 2 * kLineEndBlock - static_cast<std::size_t>(std::countl_zero(second.returns));
    } else if (first.returns != 0) {
      line_start = at + kLineEndBlock - static_cast<std::size_t>(std::countl_zero(first.returns));
    }
  }
  for (; at + kLineEndBlock < data.size() && lines < most; at += kLineEndBlock) {
    const BlockScan block = scan(at);
    if (block.odd_feed) break;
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

#if LUMBRIX_WIDE_SEARCH
// Everything inlined, so that the wide masks and the bit counts are made
// with the processor's own instructions.
__attribute__((target("avx2,popcnt,bmi"), flatten)) std::size_t WideSkipPlainLines(std::string_view data,
                                                                                   std::size_t most,
                                                                                   std::size_t& lines) {
  return SkipPlainLinesWith<FirstScanOf<WideMasksOf>, WideNextScanOf>(data, most, lines);
}

bool HasWideSearch() {
  static const bool has =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  return has;
}
#endif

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
    case LineSearch::kSixteen:
      return SkipPlainLinesWith<FirstScanOf<SixteenMasksOf>, NextScanOf<SixteenMasksOf>>(data, most, lines);
#endif
    default: break;
  }
  return SkipPlainLinesWith<FirstScanOf<ByteMasksOf>, NextScanOf<ByteMasksOf>>(data, most, lines);
}

std::size_t SkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  static const LineSearch widest = LineSearches().back();
  return SkipPlainLines(widest, data, most, lines);
}

}  // namespace lumbrix
