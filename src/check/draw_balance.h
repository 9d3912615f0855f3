// How evenly the draws of one run spread over the listing's entries: the
// warning when they favour a few, with its cause where one can be named,
// and the note that the draw follows the time of day alone.
#pragma once

#include <string>

#include "check/check_report.h"
#include "check/listing_table.h"

namespace lumbrix::check {

// The draws favour a few entries when fewer than one in kDrawableAtLeast of
// the entries can be drawn at all, or when one entry is the spotlight in
// more than half of the draws that give one. The second needs at least
// kEntriesForShare entries: with fewer, an even share is a half or more.
inline constexpr std::size_t kDrawableAtLeast = 10;
inline constexpr std::size_t kEntriesForShare = 3;

struct DrawBalance {
  std::size_t entries = 0;     // the file entries (no blank or rule lines)
  std::size_t drawable = 0;    // of those: written by some draw
  std::size_t spotlights = 0;  // the draws that write an entry
  std::size_t top_line = 0;    // the entry written most often, or 0
  std::size_t top_draws = 0;   // the draws that write it
  bool few_drawable = false;
  bool one_dominates = false;
  bool favours_few() const { return few_drawable || one_dominates; }
};

// The balance of the draws followed; nothing is favoured where no draw
// writes an entry, which is a fault of its own.
DrawBalance BalanceOf(const DrawFacts& draws);

// For the verdict: "the draws favour a few entries (...)" with its figures.
std::string FavouredText(const DrawBalance& balance);

// Adds to `draws.findings` the warning when the draws favour a few
// entries, naming SkipOffset when the draws followed again on `table`
// with SkipOffset 0 spread out; then the note on the time of day. The
// lines listed in `draws` must have their texts.
void AddDrawFindings(ListingTable& table, float line_count, float skip_offset, DrawFacts& draws);

}  // namespace lumbrix::check
