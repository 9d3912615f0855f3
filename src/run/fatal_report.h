// The one-line report of a failure that could not be trapped.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "run/steps.h"

namespace lumbrix {

// The module name field of the report: the name and one blank.
inline constexpr std::string_view kModuleField = "LUMBRIX ";

// A trapped or fatal failure: its number and the step it arose at.
struct RecordedFailure {
  int number;
  Step step;
};

// The report line in fixed storage: writing it needs no memory, so a run that
// ran out of memory can still say so.
class FatalReportLine {
 public:
  // "<message> in line <label> of module LUMBRIX  at address LLLL:SSSS",
  // the location being the step's label and number in upper-case hex. A
  // step without a label has no "line <label> of " piece and 0000 as its
  // first group; a number without a message reads "Unprintable error".
  explicit FatalReportLine(const RecordedFailure& recorded);

  std::string_view text() const { return {text_.data(), size_}; }

 private:
  void Append(std::string_view piece);

  std::array<char, 128> text_{};
  std::size_t size_ = 0;
};

}  // namespace lumbrix
