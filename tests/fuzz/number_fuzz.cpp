// Arbitrary bytes as the text of one number field. The conversion may
// raise 6 (beyond single precision) or 13 (a type mark that does not fit);
// anything else it raises, and any value that is not finite, is a finding.
// Fields of a plain form are checked against the value they must give.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "textio/number_parse.h"
#include "textio/run_error.h"

namespace lumbrix::fuzz {
namespace {

constexpr std::size_t kLookedAt = 255;
// Doubles at or above this magnitude are beyond single precision.
constexpr double kSingleLimit = 0x1.ffffffp127;

// The value, or the failure number raised.
struct Outcome {
  float value = 0;
  int error = 0;
  // Values are finite here (checked first), so plain equality will do.
  bool operator==(const Outcome& other) const { return error == other.error && (error != 0 || value == other.value); }
};

Outcome Convert(std::string_view field) {
  try {
    return {ConvertNumberField(field), 0};
  } catch (const RunError& failure) {
    return {0, failure.number()};
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A sign, digits, a point with digits, an exponent of E and up to three
// digits: the form strtod reads the same way, when no more than 18 digits
// are significant. Gives the text with D turned to E, ready for strtod.
std::optional<std::string> PlainDecimal(std::string_view field) {
  std::string text;
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) text.push_back(field[i++]);
  int significant = 0;
  bool any_digit = false;
  auto digits = [&] {
    for (; i < field.size() && IsDigit(field[i]); ++i) {
      any_digit = true;
      if (significant > 0 || field[i] != '0') ++significant;
      text.push_back(field[i]);
    }
  };
  digits();
  if (i < field.size() && field[i] == '.') {
    text.push_back(field[i++]);
    digits();
  }
  if (!any_digit || significant > 18) return std::nullopt;
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E' || field[i] == 'd' || field[i] == 'D')) {
    text.push_back('e');
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) text.push_back(field[i++]);
    std::size_t first = i;
    for (; i < field.size() && IsDigit(field[i]); ++i) text.push_back(field[i]);
    if (i == first || i - first > 3) return std::nullopt;
  }
  if (i != field.size()) return std::nullopt;
  return text;
}

// Up to seven decimal digits with an optional sign convert exactly.
void CheckWholeNumber(std::string_view field, const Outcome& got) {
  std::size_t digits_from = !field.empty() && (field[0] == '+' || field[0] == '-') ? 1 : 0;
  std::string_view digits = field.substr(digits_from);
  if (digits.empty() || digits.size() > 7) return;
  for (char c : digits) {
    if (!IsDigit(c)) return;
  }
  long expected = std::strtol(std::string(digits).c_str(), nullptr, 10);
  if (field[0] == '-') expected = -expected;
  Require(got.error == 0 && got.value == static_cast<float>(expected),
          "a whole number of up to 7 digits converted wrongly");
}

// &H with up to six hex digits, &O or & with up to eight octal digits.
void CheckBasedNumber(std::string_view field, const Outcome& got) {
  if (field.size() < 2 || field[0] != '&') return;
  std::string_view digits = field.substr(1);
  int base = 8;
  if (digits[0] == 'h' || digits[0] == 'H') {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits[0] == 'o' || digits[0] == 'O') {
    digits.remove_prefix(1);
  }
  std::size_t most = base == 16 ? 6 : 8;
  if (digits.empty() || digits.size() > most) return;
  for (char c : digits) {
    bool octal = c >= '0' && c <= '7';
    bool hex = IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!(base == 16 ? hex : octal)) return;
  }
  long expected = std::strtol(std::string(digits).c_str(), nullptr, base);
  Require(got.error == 0 && got.value == static_cast<float>(expected), "a hex or octal number converted wrongly");
}

void CheckPlainDecimal(std::string_view field, const Outcome& got) {
  std::optional<std::string> text = PlainDecimal(field);
  if (!text) return;
  double expected = std::strtod(text->c_str(), nullptr);
  if (std::fabs(expected) >= kSingleLimit) {
    Require(got.error == errors::kOverflow, "a decimal beyond single precision did not raise 6");
  } else {
    Require(got.error == 0 && got.value == static_cast<float>(expected), "a decimal converted to another value");
  }
}

}  // namespace
}  // namespace lumbrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumbrix::fuzz;
  std::string_view field(reinterpret_cast<const char*>(data), size);
  Outcome got = Convert(field);
  Require(got.error == 0 || got.error == lumbrix::errors::kOverflow || got.error == lumbrix::errors::kTypeMismatch,
          "the conversion raised a failure other than 6 or 13");
  Require(got.error != 0 || std::isfinite(got.value), "the conversion gave a value that is not finite");

  // Only the first 255 bytes count, and blanks ahead of the number do not.
  if (size > kLookedAt) Require(Convert(field.substr(0, kLookedAt)) == got, "bytes past the 255th changed the value");
  if (size + 2 <= kLookedAt) {
    Require(Convert(" \t" + std::string(field)) == got, "leading blanks changed the value");
  }
  std::string_view looked_at = field.substr(0, kLookedAt);
  CheckWholeNumber(looked_at, got);
  CheckBasedNumber(looked_at, got);
  CheckPlainDecimal(looked_at, got);
  return 0;
}
