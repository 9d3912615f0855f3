// The one-line report of a failure that could not be trapped.
#pragma once

#include <string>

#include "run/run_context.h"
#include "textio/run_error.h"

namespace lumbrix {

// The module name field of the report: the name and one blank.
inline constexpr std::string_view kModuleField = "LUMBRIX ";

// A trapped or fatal failure, with where it arose.
struct RecordedFailure {
  RunError failure;
  int label;
  Step step;
};

// "<message> in line <label> of module LUMBRIX  at address LLLL:SSSS".
// The location is the step label and the step's number, each as four
// upper-case hexadecimal digits. A step without a label (those ahead of the
// first draw) has no "line <label> of " piece and 0000 as its first group.
std::string FatalReportLine(const RecordedFailure& recorded);

}  // namespace lumbrix
