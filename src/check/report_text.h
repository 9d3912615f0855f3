// lumbrix-check's report for people: sections for the configuration, the
// listing, the bulletin and the draws, and the verdict, within 80 columns.
#pragma once

#include <string>

#include "check/check_report.h"

namespace lumbrix::check {

inline constexpr std::size_t kReportWidth = 80;

// The report as UTF-8 lines ended by a line feed, none wider than 80 columns.
std::string ReportText(const CheckReport& report);

}  // namespace lumbrix::check
