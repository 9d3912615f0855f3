#include "textio/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lumbrix {
namespace {

constexpr int kExpansionDigits = 16;  // digits read from the value
constexpr int kKeptDigits = 7;        // digits a printed number shows
constexpr double kWholeBelow = 1e7;   // whole numbers below this have at most kKeptDigits

// The significant digits d1..dn (no trailing zeros) and the power of ten of
// the last one, so that the value is d1..dn x 10^exponent.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// Takes the value to 16 significant digits, rounds those to 7 on the first
// dropped digit, and strips the zeros left at the end.
Digits SignificantDigits(double magnitude) {
  if (magnitude == 0.0) return {"0", 0};

  // "d.ddddddddddddddde±XX": 16 digits and the power of ten of the first.
  // The C library's printf rather than to_chars, which the standard
  // defines as that printf: the C++ runtime's to_chars sets the rounding
  // mode around its work, which makes every run load the maths library.
  char buffer[32];
  const int written = std::snprintf(buffer, sizeof buffer, "%.*e", kExpansionDigits - 1, magnitude);
  std::string_view text(buffer, static_cast<std::size_t>(written));  // 32 bytes hold every double in this form
  std::size_t e_at = text.find('e');
  std::string expansion(1, text.front());
  expansion.append(text.substr(2, e_at - 2));
  int first_power = std::atoi(std::string(text.substr(e_at + 1)).c_str());

  std::string kept = expansion.substr(0, kKeptDigits);
  if (expansion[kKeptDigits] >= '5') {
    // One unit in the seventh place, carries running to the left.
    int at = kKeptDigits - 1;
    while (at >= 0 && kept[static_cast<std::size_t>(at)] == '9') {
      kept[static_cast<std::size_t>(at)] = '0';
      --at;
    }
    if (at < 0) {
      // Carried out of the first digit: a single 1 one power higher.
      kept.assign(1, '1');
      ++first_power;
    } else {
      ++kept[static_cast<std::size_t>(at)];
    }
  }
  kept.erase(kept.find_last_not_of('0') + 1);
  int n = static_cast<int>(kept.size());
  return {kept, first_power - (n - 1)};
}

std::string FixedForm(const Digits& d) {
  int n = static_cast<int>(d.digits.size());
  int e = d.exponent;
  if (e >= 0) return d.digits + std::string(static_cast<std::size_t>(e), '0');
  std::string form;
  if (n + e <= 0) {
    form += '.';
    form.append(static_cast<std::size_t>(-(n + e)), '0');
    form += d.digits;
    return form;
  }
  std::size_t whole = static_cast<std::size_t>(n + e);
  form.assign(d.digits, 0, whole);
  form += '.';
  form.append(d.digits, whole);
  return form;
}

std::string ExponentForm(const Digits& d) {
  int n = static_cast<int>(d.digits.size());
  int power = d.exponent + n - 1;
  std::string form = d.digits.substr(0, 1);
  if (n > 1) {
    form += '.';
    form.append(d.digits, 1);
  }
  form += power < 0 ? "E-" : "E+";
  int magnitude = std::abs(power);
  if (magnitude < 10) form += '0';
  form += std::to_string(magnitude);
  return form;
}

}  // namespace

std::string NumberText(float value) {
  if (std::isnan(value)) return " NAN";
  // A zero with its sign bit set still prints with a space.
  std::string text(1, value < 0.0f ? '-' : ' ');
  if (std::isinf(value)) return text + "INF";

  // Widening to double is exact, so the expansion is the float's own.
  const double magnitude = std::fabs(static_cast<double>(value));
  // A whole number of at most 7 digits shows exactly its digits, which the
  // run's counts, line numbers and directories nearly always are: it needs
  // no expansion by printf, whose floating-point code is most of the cost
  // of printing a number.
  if (magnitude < kWholeBelow && static_cast<double>(static_cast<std::uint32_t>(magnitude)) == magnitude) {
    return text + std::to_string(static_cast<std::uint32_t>(magnitude));
  }
  Digits d = SignificantDigits(magnitude);
  int n = static_cast<int>(d.digits.size());
  bool fixed = std::abs(d.exponent) <= kKeptDigits && n + d.exponent <= kKeptDigits;
  text += fixed ? FixedForm(d) : ExponentForm(d);
  return text;
}

}  // namespace lumbrix
