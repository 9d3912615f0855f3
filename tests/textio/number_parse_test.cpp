#include "textio/number_parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "textio/run_error.h"

namespace lumbrix {
namespace {

struct Case {
  std::string field;
  float value;
};

void ExpectValues(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("field \"" + c.field + "\"");
    try {
      // Bit-exact: 0 and -0 are the same number here, so compare as numbers.
      EXPECT_EQ(ConvertNumberField(c.field), c.value);
    } catch (const RunError& e) {
      ADD_FAILURE() << "raised " << e.number();
    }
  }
}

struct ErrorCase {
  std::string field;
  int error;
};

void ExpectErrors(const std::vector<ErrorCase>& cases) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE("field \"" + c.field + "\"");
    try {
      float value = ConvertNumberField(c.field);
      ADD_FAILURE() << "gave " << value << ", expected error " << c.error;
    } catch (const RunError& e) {
      EXPECT_EQ(e.number(), c.error);
    }
  }
}

TEST(NumberParse, Decimals) {
  ExpectValues({
      {"0", 0.0f},
      {"3", 3.0f},
      {"-1.5", -1.5f},
      {"+7", 7.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"-.25", -0.25f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},  // ties go to even when stored as single
      {"123.456", 123.456f},
      {" \t\n 42", 42.0f},  // leading blanks, tabs, line feeds
  });
}

TEST(NumberParse, BlanksBetweenCharactersAreIgnored) {
  ExpectValues({
      {"1 2 3", 123.0f},
      {"1\t.\t5", 1.5f},
      {"1\n\r5", 15.0f},
      {"- 4", -4.0f},
      {"1 E 2", 100.0f},
      {"2e - 1", 0.2f},
  });
}

TEST(NumberParse, Exponents) {
  ExpectValues({
      {"1E3", 1000.0f},
      {"1e3", 1000.0f},
      {"1D3", 1000.0f},
      {"1d-2", 0.01f},
      {"2.5E+2", 250.0f},
      {"12.5E1xyz", 125.0f},
      {"1E", 1.0f},  // an exponent letter with no digits adds nothing
      {"1E+", 1.0f},
      {"0E99999", 0.0f},
      {"1E38", 1e38f},
      {"3.4028235E38", FLT_MAX},  // just above the largest single: rounds down to it
      {"-3.4028235E38", -FLT_MAX},
      {"1E-40", 1e-40f},  // below the normal range: a subnormal single
      {"1E-46", 0.0f},    // below every single: 0, no failure
      {"1E-400", 0.0f},   // below every double too
      {"1E-99999999999", 0.0f},
  });
}

// Reading stops at the first byte that cannot continue the number; a text
// with no digit in it is 0.
TEST(NumberParse, StopsAtFirstByteThatCannotContinue) {
  ExpectValues({
      {"12abc", 12.0f},
      {"1.2.3", 1.2f},
      {"1e5e5", 1e5f},
      {"1,5", 1.0f},
      {"--5", 0.0f},
      {"\"5\"", 0.0f},
      {"", 0.0f},
      {"abc", 0.0f},
      {"-", 0.0f},
      {".", 0.0f},
      {"+.E", 0.0f},
      {"5$", 5.0f},
  });
}

// 18 digits make the value; digits past them before the point only raise
// the power of ten, after the point they are dropped. Leading zeros are not
// significant, so they never use up the 18.
TEST(NumberParse, EighteenSignificantDigits) {
  ExpectValues({
      {"123456789012345678901234", 1.23456789e23f},
      {"1" + std::string(38, '0'), 1e38f},
      {"1.000000000000000000009", 1.0f},
      {std::string(30, '0') + "123", 123.0f},
      {"." + std::string(29, '0') + "1", 1e-30f},
      {"0.000000000000000000000000000001E30", 1.0f},
  });
  ExpectErrors({{"1" + std::string(39, '0'), errors::kOverflow}});
}

TEST(NumberParse, HexAndOctal) {
  ExpectValues({
      {"&H1F", 31.0f},
      {"&hff", 255.0f},
      {"&HfF", 255.0f},
      {"&O17", 15.0f},
      {"&o17", 15.0f},
      {"&17", 15.0f},
      {"&18", 1.0f},  // 8 is no octal digit
      {"&H1G", 1.0f},
      {"&O8", 0.0f},
      {"&H", 0.0f},
      {"&", 0.0f},
      {"&9", 0.0f},
      {"& H 1 F", 31.0f},
      {"&HFFFF", 65535.0f},
      {"&HFFFFFFFF", 4294967296.0f},
      {"-&H10", 0.0f},  // a sign belongs to the decimal form only
  });
}

TEST(NumberParse, TypeMarks) {
  ExpectValues({
      {"12!", 12.0f},
      {"1.5#", 1.5f},
      {"1.5!", 1.5f},
      {"12%", 12.0f},
      {"32767%", 32767.0f},
      {"-32768%", -32768.0f},
      {"2147483647&", 2147483648.0f},
      {"-2147483648&", -2147483648.0f},
      {"&H7FFF%", 32767.0f},
      {"12%junk", 12.0f},
      {"abc%", 0.0f},  // no number, so no mark to test
      {"%", 0.0f},
      {"12 %", 12.0f},
  });
  ExpectErrors({
      {"32768%", errors::kTypeMismatch},
      {"-32769%", errors::kTypeMismatch},
      {"1.0%", errors::kTypeMismatch},
      {"1.%", errors::kTypeMismatch},
      {"1E2%", errors::kTypeMismatch},
      {"&H8000%", errors::kTypeMismatch},
      {"2147483648&", errors::kTypeMismatch},
      {"-2147483649&", errors::kTypeMismatch},
      {"1.5&", errors::kTypeMismatch},
      {"1D1&", errors::kTypeMismatch},
  });
}

TEST(NumberParse, BeyondSingleOverflows) {
  ExpectErrors({
      {"3.4028236E38", errors::kOverflow},  // rounds to infinity as a single
      {"1E39", errors::kOverflow},
      {"-1E39", errors::kOverflow},
      {"1E308", errors::kOverflow},  // within double, beyond single
      {"1E309", errors::kOverflow},  // beyond double
      {"1E99999999999", errors::kOverflow},
      {"&H1" + std::string(40, '0'), errors::kOverflow},
  });
}

TEST(NumberParse, OnlyTheFirst255BytesAreLookedAt) {
  ExpectValues({
      {std::string(254, ' ') + "12", 1.0f},
      {std::string(255, ' ') + "5", 0.0f},
      {"1.5" + std::string(252, '\t') + "%", 1.5f},  // the mark is byte 256
  });
  ExpectErrors({{"1.5" + std::string(251, '\t') + "%", errors::kTypeMismatch}});  // byte 255
}

}  // namespace
}  // namespace lumbrix
