// The listing as the run's count reads it: where its path leads, how many
// lines the count finds, the line ends and end-of-file mark in its bytes,
// and the table of lines on which every draw is then followed.
#pragma once

#include <string>
#include <vector>

#include "check/check_report.h"
#include "check/listing_table.h"
#include "platform/platform.h"

namespace lumbrix::check {

// Counts `path` on a channel as the run does and fills `table`. The facts
// say whether the count reached the end (a run that cannot count fails).
ListingFacts CheckListing(FileSystem& files, PathInspector& paths, const std::string& path, ListingTable& table);

// The text of the given lines (from 1, in ascending order) of `path`, read
// with the run's line reader; a line that cannot be read gives "".
std::vector<std::string> ReadListedLines(FileSystem& files, const std::string& path,
                                         const std::vector<std::size_t>& lines);

}  // namespace lumbrix::check
