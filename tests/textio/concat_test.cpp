/*
 * Checks that two strings are joined unchanged up to 32767 bytes, and that one byte more raises a
 * RunError.
 */
#include "textio/concat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/run_error.h"

namespace lumbrix {
namespace {

TEST(Concat, JoinsUpToTheLongestString) {
  const std::string half(16384, 'h');
  struct Case {
    std::string a, b;
  };
  // The last pair is the longest that fits: 16384 + 16383 = 32767.
  const std::vector<Case> cases = {{"", ""}, {"ab", ""}, {"", "cd"}, {"Spot", "light"}, {half, half.substr(1)}};
  for (const Case& c : cases) {
    EXPECT_EQ(Concat(c.a, c.b), c.a + c.b) << "lengths " << c.a.size() << " + " << c.b.size();
  }
}

TEST(Concat, ResultLongerThan32767Raises5) {
  const std::string half(16384, 'h');
  for (std::size_t extra : {0u, 1u, 100u}) {
    try {
      // The second string has 16383 + extra + 1 bytes, so the total is 32768 + extra, starting
      // just past the limit.
      Concat(half, half.substr(0, 16384 - 1) + std::string(extra + 1, 'x'));
      ADD_FAILURE() << "length " << 32768 + extra << " raised nothing";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), errors::kIllegalFunctionCall) << "length " << 32768 + extra;
    }
  }
}

}  // namespace
}  // namespace lumbrix
