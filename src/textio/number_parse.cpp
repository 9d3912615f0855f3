#include "textio/number_parse.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr std::size_t kLookedAt = 255;  // bytes of a field the conversion reads
constexpr int kSignificantDigits = 18;  // digits that make the value; more only scale it
constexpr long kExponentCap = 100000;   // far past either range; keeps the sum from wrapping

// Doubles at or above this magnitude round to infinity as singles: the
// largest single plus half of its last unit.
constexpr double kSingleLimit = 0x1.ffffffp127;

bool IsBlankLike(unsigned char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }

char Lower(unsigned char b) { return static_cast<char>((b >= 'A' && b <= 'Z') ? b + ('a' - 'A') : b); }

// Walks a field byte by byte, passing over the blanks, tabs, line feeds and
// carriage returns that may stand between the characters of a number.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The next byte that counts, lower-cased, without taking it.
  std::optional<char> Peek() {
    while (at_ < text_.size() && IsBlankLike(static_cast<unsigned char>(text_[at_]))) ++at_;
    if (at_ == text_.size()) return std::nullopt;
    return Lower(static_cast<unsigned char>(text_[at_]));
  }
  void Next() { ++at_; }
  bool Accept(char c) {
    if (Peek() != c) return false;
    Next();
    return true;
  }
  // The next byte's value as a digit of `base`, taken when it is one.
  std::optional<int> Digit(int base) {
    std::optional<char> c = Peek();
    if (!c) return std::nullopt;
    int value = base;  // not a digit of any base
    if (*c >= '0' && *c <= '9') value = *c - '0';
    if (*c >= 'a' && *c <= 'f') value = *c - 'a' + 10;
    if (value >= base) return std::nullopt;
    Next();
    return value;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// What was read of a number, for the type mark's test.
struct Reading {
  double value = 0.0;
  bool any_digit = false;
  bool plain_whole = true;  // written without point or exponent
};

// &H, &O or & directly followed by octal digits; `&` is already taken.
Reading ReadBased(Scanner& in) {
  int base = 8;
  if (in.Accept('h')) {
    base = 16;
  } else {
    in.Accept('o');
  }
  Reading r;
  while (std::optional<int> d = in.Digit(base)) {
    // Multiplying by a power of two is exact; only the sum may round.
    r.value = r.value * base + *d;
    r.any_digit = true;
  }
  return r;
}

// The decimal value mantissa x 10^exponent, correctly rounded to double.
// Raises 6 when it lies beyond double precision; tiny values become 0.
double DecimalValue(std::uint64_t mantissa, long exponent) {
  if (mantissa == 0) return 0.0;
  std::string text = std::to_string(mantissa) + 'e' + std::to_string(exponent);
  // strtod rather than from_chars, which the standard defines as that
  // strtod: the C++ runtime's from_chars sets the rounding mode around its
  // work, which makes every run load the maths library. The text has no
  // decimal point, so the locale plays no part; a value too small for a
  // double is too small for the single it becomes either way.
  errno = 0;
  const double value = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) {
    // Out of range one way or the other: the power of the first digit says which.
    long first_power = exponent + static_cast<long>(text.find('e')) - 1;
    if (first_power > 0) throw RunError(errors::kOverflow);
    return 0.0;
  }
  return value;
}

Reading ReadDecimal(Scanner& in) {
  Reading r;
  bool negative = false;
  if (in.Accept('-')) {
    negative = true;
  } else {
    in.Accept('+');
  }

  std::uint64_t mantissa = 0;
  int used = 0;
  long exponent = 0;
  auto add_digit = [&](int d, bool after_point) {
    r.any_digit = true;
    if (mantissa == 0 && d == 0) {
      // A leading zero is not significant; after the point it still scales.
      if (after_point) --exponent;
      return;
    }
    if (used < kSignificantDigits) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
      ++used;
      if (after_point) --exponent;
    } else if (!after_point) {
      ++exponent;  // a dropped digit before the point still sets the magnitude
    }
  };

  while (std::optional<int> d = in.Digit(10)) add_digit(*d, false);
  if (in.Accept('.')) {
    r.plain_whole = false;
    while (std::optional<int> d = in.Digit(10)) add_digit(*d, true);
  }
  if (std::optional<char> c = in.Peek(); c == 'e' || c == 'd') {
    in.Next();
    r.plain_whole = false;
    bool exponent_negative = false;
    if (in.Accept('-')) {
      exponent_negative = true;
    } else {
      in.Accept('+');
    }
    long written = 0;
    while (std::optional<int> d = in.Digit(10)) {
      r.any_digit = true;
      if (written < kExponentCap) written = written * 10 + *d;
    }
    exponent += exponent_negative ? -written : written;
  }

  r.value = DecimalValue(mantissa, exponent);
  if (negative) r.value = -r.value;
  return r;
}

// "!" and "#" always fit; "%" and "&" only a plain whole number in their range.
void CheckTypeMark(Scanner& in, const Reading& r) {
  std::optional<char> mark = in.Peek();
  if (!r.any_digit || !mark) return;
  auto whole_within = [&](double low, double high) { return r.plain_whole && r.value >= low && r.value <= high; };
  if (*mark == '%' && !whole_within(-32768.0, 32767.0)) throw RunError(errors::kTypeMismatch);
  if (*mark == '&' && !whole_within(-2147483648.0, 2147483647.0)) throw RunError(errors::kTypeMismatch);
}

}  // namespace

float ConvertNumberField(std::string_view field) {
  Scanner in(field.substr(0, kLookedAt));
  Reading r = in.Accept('&') ? ReadBased(in) : ReadDecimal(in);
  CheckTypeMark(in, r);
  if (std::fabs(r.value) >= kSingleLimit) throw RunError(errors::kOverflow);
  return static_cast<float>(r.value);
}

}  // namespace lumbrix
