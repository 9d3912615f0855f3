// The choice of width: which table of line_scan_kernels.h each search goes
// through. The searches themselves are in a file for each width.
#include "textio/line_scan.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "textio/line_scan_kernels.h"

namespace lumbrix {
namespace {

using line_scan::Kernels;

struct Width {
  LineSearch search;
  const Kernels* kernels;  // null where this build or this processor has none
};

// The 32-byte searches where this build has them and this processor can
// make them.
const Kernels* ThirtyTwoOnThisProcessor() {
  const Kernels* kernels = line_scan::Avx2Kernels();
  return kernels != nullptr && ProcessorHasWideCompares() ? kernels : nullptr;
}

// Every width, narrowest first; asked once, at the first search.
const std::array<Width, 3>& Widths() {
  static const std::array<Width, 3> widths{{
      {LineSearch::kBytes, &line_scan::ByteKernels()},
      {LineSearch::kSixteen, line_scan::Sse2Kernels()},
      {LineSearch::kThirtyTwo, ThirtyTwoOnThisProcessor()},
  }};
  return widths;
}

// The searches of `search`, or the one-byte ones where there are none.
const Kernels& KernelsOf(LineSearch search) {
  for (const Width& width : Widths()) {
    if (width.search == search && width.kernels != nullptr) return *width.kernels;
  }
  return line_scan::ByteKernels();
}

// The widest searches, chosen at the first search.
const Kernels& Widest() {
  static const Kernels& widest = KernelsOf(LineSearches().back());
  return widest;
}

}  // namespace

std::vector<LineSearch> LineSearches() {
  std::vector<LineSearch> searches;
  for (const Width& width : Widths()) {
    if (width.kernels != nullptr) searches.push_back(width.search);
  }
  return searches;
}

std::size_t SkipPlainLines(LineSearch search, std::string_view data, std::size_t most, std::size_t& lines) {
  return KernelsOf(search).skip_plain_lines(data, most, lines);
}

const char* FindLineStop(LineSearch search, const char* at, const char* end) {
  return KernelsOf(search).find_line_stop(at, end);
}

void CountLineEnds(LineSearch search, const char* data, std::size_t size, char before, LineEndCounts& counts) {
  KernelsOf(search).count_line_ends(data, size, before, counts);
}

std::size_t CountLineEndsToMark(LineSearch search, const char* data, std::size_t size, char before,
                                LineEndCounts& counts) {
  return KernelsOf(search).count_line_ends_to_mark(data, size, before, counts);
}

std::size_t SkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  return Widest().skip_plain_lines(data, most, lines);
}

const char* FindLineStop(const char* at, const char* end) { return Widest().find_line_stop(at, end); }

void CountLineEnds(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  Widest().count_line_ends(data, size, before, counts);
}

std::size_t CountLineEndsToMark(const char* data, std::size_t size, char before, LineEndCounts& counts) {
  return Widest().count_line_ends_to_mark(data, size, before, counts);
}

}  // namespace lumbrix
