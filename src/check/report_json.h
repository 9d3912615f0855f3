// lumbrix-check's report for scripts and monitoring: the same facts as one
// JSON object, texts in UTF-8 (the files' bytes from 128 up read as code
// page 437).
#pragma once

#include <string>

#include "check/check_report.h"

namespace lumbrix::check {

// One JSON object and a line feed. Its members: "version", "directory",
// "status", "verdict", "config", "listing", "bulletin" and "draws" (null
// where the check did not get that far); "draws" holds at least "total",
// "entry" and "past_end".
std::string ReportJson(const CheckReport& report);

}  // namespace lumbrix::check
