#include "textio/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumbrix {
namespace {

struct Case {
  float value;
  const char* text;
};

void ExpectTexts(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text)
        << "value " << std::hexfloat << c.value << std::defaultfloat << " (" << c.value << ")";
  }
}

TEST(NumberText, WholeNumbersAndSigns) {
  ExpectTexts({
      {0.0f, " 0"},
      {-0.0f, " 0"},  // sign bit set, still a space
      {3.0f, " 3"},
      {12.0f, " 12"},
      {-1.0f, "-1"},
      {1234567.0f, " 1234567"},
      {1000000.0f, " 1000000"},
      {8388608.0f, " 8388608"},  // 2^23: from here on every float is whole
      {9999998.0f, " 9999998"},
      {-16777216.0f, "-1.677722E+07"},
      {8388607.5f, " 8388608"},  // the largest float with a fraction rounds to a whole number
  });
}

TEST(NumberText, Fractions) {
  ExpectTexts({
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {2.5f, " 2.5"},
      {1.0f / 3.0f, " .3333333"},
      {-2.0f / 3.0f, "-.6666667"},
      {0.1f, " .1"},  // float 0.1 is 0.100000001490116..., cut at 7 digits
      {123.456f, " 123.456"},
      {0.0000001f, " .0000001"},
  });
}

// Cutting to 7 digits rounds up on a first dropped digit of 5 or more; the
// carry runs left and the zeros it leaves are stripped.
TEST(NumberText, RoundingAndCarry) {
  ExpectTexts({
      {1234567.5f, " 1234568"},
      {1234567.25f, " 1234567"},  // first dropped digit 2
      {1299999.5f, " 1300000"},   // carry through four digits
      {1999999.5f, " 2000000"},
      {12345678.0f, " 1.234568E+07"},
      {12345674.0f, " 1.234567E+07"},
      {0.01234567f, " 1.234567E-02"},
      // A carry out of the first digit: a single 1, one power of ten higher.
      {0x1.0c6f7ap-20f, " .000001"},  // 9.999999974752427e-07
      {0x1.5798eep-27f, " 1E-08"},    // 9.999999939225290e-09
      {0x1.74876ep+36f, " 1E+11"},    // 99999997952
  });
}

// Fixed form needs |e| <= 7 and n + e <= 7, e being the power of ten of the
// last kept digit; each side of every bound.
TEST(NumberText, FixedAndExponentBoundaries) {
  ExpectTexts({
      // n + e = 7 against 8 for whole numbers.
      {9999999.0f, " 9999999"},
      {10000000.0f, " 1E+07"},
      {90000000.0f, " 9E+07"},
      {12000000.0f, " 1.2E+07"},
      // e = -7 against -8 with a single digit.
      {0.0000001f, " .0000001"},
      {0.00000001f, " 1E-08"},
      {0.0000009f, " .0000009"},
      // e = -7 with n = 7: all seven digits after the point.
      {0.1234567f, " .1234567"},
      // e = -8 with n = 7: the exponent form although the value is 0.0123...
      {0.01234567f, " 1.234567E-02"},
      // e = -7, n = 2: two digits after five zeros.
      {0.0000012f, " .0000012"},
      // Mixed: n + e between 1 and 6.
      {123.5f, " 123.5"},
      {1.5f, " 1.5"},
      {123456.7f, " 123456.7"},
  });
}

TEST(NumberText, ExponentFormDigits) {
  ExpectTexts({
      {1e20f, " 1E+20"},
      {-2.5e-10f, "-2.5E-10"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
  });
}

// The run never prints these; they must still give a short, readable text.
TEST(NumberText, InfinityAndNaN) {
  ExpectTexts({
      {std::numeric_limits<float>::infinity(), " INF"},
      {-std::numeric_limits<float>::infinity(), "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), " NAN"},
  });
}

}  // namespace
}  // namespace lumbrix
