#include "run/fatal_report.h"

#include <cstdio>

namespace lumbrix {

std::string FatalReportLine(const RecordedFailure& recorded) {
  const RunError& failure = recorded.failure;
  const int step_label = recorded.label;
  std::string line(failure.message().empty() ? "Unprintable error" : failure.message());
  line += " in ";
  if (step_label != labels::kNone) {
    line += "line ";
    line += std::to_string(step_label);
    line += " of ";
  }
  line += "module ";
  line += kModuleField;
  line += " at address ";
  char location[16];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(step_label) & 0xFFFFu,
                static_cast<unsigned>(recorded.step));
  line += location;
  return line;
}

}  // namespace lumbrix
