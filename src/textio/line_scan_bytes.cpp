// The searches a byte at a time: every processor's, and the ones that the
// tests hold the wider searches to.
#include <cstddef>
#include <string_view>

#include "textio/line_scan_blocks.h"
#include "textio/line_scan_kernels.h"

namespace lumbrix::line_scan {
namespace {

std::size_t ByteSkipPlainLines(std::string_view data, std::size_t most, std::size_t& lines) {
  return SkipPlainLinesWith<FirstScanOf<ByteMasksOf>, NextScanOf<ByteMasksOf>>(data, most, lines);
}

}  // namespace

const Kernels& ByteKernels() {
  static constexpr Kernels kBytes{ByteSkipPlainLines, ByteFindLineStop, ByteCountLineEnds<false>,
                                  ByteCountLineEnds<true>};
  return kBytes;
}

}  // namespace lumbrix::line_scan
