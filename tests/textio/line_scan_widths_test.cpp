// Every width the build and the processor have is offered: a width whose
// table went missing would leave every search a byte at a time, and every
// other test would still pass.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "textio/line_scan.h"

namespace lumbrix {
namespace {

bool Offers(LineSearch search) {
  const std::vector<LineSearch> searches = LineSearches();
  return std::find(searches.begin(), searches.end(), search) != searches.end();
}

TEST(LineScanWidths, TheProcessorsWidthsAreOffered) {
  EXPECT_TRUE(Offers(LineSearch::kBytes));
#if defined(__x86_64__)
  EXPECT_TRUE(Offers(LineSearch::kSixteen)) << "every x86-64 processor compares 16 bytes in one step";
  EXPECT_EQ(Offers(LineSearch::kThirtyTwo), ProcessorHasWideCompares());
#endif
}

}  // namespace
}  // namespace lumbrix
