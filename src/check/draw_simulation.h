// Every draw a run can make, followed through the walk on the listing's
// table: where each one ends, which entries no draw writes and which are
// written most often.
#pragma once

#include "check/check_report.h"
#include "check/listing_table.h"

namespace lumbrix::check {

// How the walk of one draw ends.
enum class WalkOutcome {
  kEntry,               // the entry and the credit line are written
  kHeaderOnly,          // the end of the listing is found at the top of the walk
  kPastEndInSkip,       // a skipped line's read finds the end: recovery
  kPastEndAtCandidate,  // the candidate line's read finds the end: recovery
  kPastEndInCopy,       // a read of the entry's copy finds the end: recovery
  kBeyondCount,         // the walk reaches lines past the cap, which the table does not hold
};
inline constexpr std::size_t kWalkOutcomes = 6;

struct Walk {
  WalkOutcome outcome = WalkOutcome::kEntry;
  std::size_t entry_line = 0;  // for kEntry and kPastEndInCopy: the line written as the entry (from 1)
};

// The walk of one run on `table` that skips `skip` lines before each
// candidate, as the run's walk reads the listing.
Walk FollowWalk(const ListingTable& table, std::size_t skip);

// Follows every draw of 1 to LineCount - 1 (the draw 1 alone when
// LineCount is 0 or 1) with `skip_offset` added. Fills the counts and the
// line numbers of the lists, among them the lines of the table's
// `control_codes` that some draw writes; the lists' texts are left empty.
// Uses the high bits of the table's bytes as counters.
DrawFacts FollowEveryDraw(ListingTable& table, float line_count, float skip_offset);

}  // namespace lumbrix::check
