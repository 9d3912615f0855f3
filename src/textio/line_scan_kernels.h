// The searches of line_scan.h at one width, as the table of functions that
// line_scan.cpp picks once. Each width has a file of its own, which gives its
// table, or none where this build makes no code of that width:
//   line_scan_bytes.cpp  a byte at a time, every build
//   line_scan_sse2.cpp   16 bytes a step, every x86-64 build
//   line_scan_avx2.cpp   32 bytes a step, x86-64 builds whose compiler
//                        targets AVX2, BMI1 and POPCNT for single functions
// A width for another processor adds its file, its function here and its
// row in line_scan.cpp.
#pragma once

#include <cstddef>
#include <string_view>

#include "textio/line_scan.h"

namespace lumbrix::line_scan {

// Each with the contract of its namesake in line_scan.h; the two counts give
// the bytes they counted (`size`, or where the end-of-file mark stands).
struct Kernels {
  std::size_t (*skip_plain_lines)(std::string_view data, std::size_t most, std::size_t& lines);
  const char* (*find_line_stop)(const char* at, const char* end);
  std::size_t (*count_line_ends)(const char* data, std::size_t size, char before, LineEndCounts& counts);
  std::size_t (*count_line_ends_to_mark)(const char* data, std::size_t size, char before, LineEndCounts& counts);
};

const Kernels& ByteKernels();
// Null where the build has no SSE2.
const Kernels* Sse2Kernels();
// Null where the build makes no AVX2 code. Only for a processor that has
// AVX2, BMI1 and POPCNT (ProcessorHasWideCompares in platform.h).
const Kernels* Avx2Kernels();

}  // namespace lumbrix::line_scan
