/*
 * Composes the fatal report as one text. The constructor looks up the message and the label, then
 * hands each piece to Append, so the order of the calls is the order of the words.
 */
#include "run/fatal_report.h"

#include <algorithm>
#include <charconv>

#include "textio/run_error.h"

namespace lumbrix {
namespace {

// Four upper-case hexadecimal digits of the low 16 bits of `value`.
std::array<char, 4> Hex4(unsigned value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::array<char, 4> digits{};
  // Filled from the right because the lowest digit comes off first; leading zeros stay, so 10
  // gives 000A.
  for (int i = 3; i >= 0; --i) {
    digits[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
    value >>= 4;
  }
  return digits;
}

}  // namespace

FatalReportLine::FatalReportLine(const RecordedFailure& recorded) {
  const std::string_view message = MessageText(recorded.number);
  const int label = LabelOf(recorded.step);
  Append(message.empty() ? std::string_view("Unprintable error") : message);
  Append(" in ");
  if (label != labels::kNone) {
    std::array<char, 12> decimal{};
    auto [end, error] = std::to_chars(decimal.data(), decimal.data() + decimal.size(), label);
    (void)error;  // a label always fits
    Append("line ");
    Append({decimal.data(), static_cast<std::size_t>(end - decimal.data())});
    Append(" of ");
  }
  Append("module ");
  Append(kModuleField);
  Append(" at address ");
  // The label shown in decimal above returns here in hex: 4444 reads 115C.
  const auto segment = Hex4(static_cast<unsigned>(label));
  const auto offset = Hex4(static_cast<unsigned>(recorded.step));
  Append({segment.data(), segment.size()});
  Append(":");
  Append({offset.data(), offset.size()});
}

void FatalReportLine::Append(std::string_view piece) {
  const std::size_t room = text_.size() - size_;
  // A piece too long for the room left is cut, so size_ never passes the array's size and the
  // subtraction above cannot wrap.
  const std::size_t taken = std::min(room, piece.size());
  std::copy_n(piece.data(), taken, text_.data() + size_);
  size_ += taken;
}

}  // namespace lumbrix
