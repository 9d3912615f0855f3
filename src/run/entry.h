// The walk from the drawn line to a file entry, and the copy of that entry
// to the screen and the bulletin file.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace lumbrix {

// Closes every bulletin: 33 blanks and the credit.
inline constexpr std::string_view CreditLine =
    "                                 Glimmerwatchbeacon Written By: Tessavane";

// The column that marks a continuation line with a vertical bar.
inline constexpr std::size_t kContinuationColumn = 32;

enum class WalkEnd {
  kListingEnded,   // the end of the listing was found at the top of the walk
  kCreditWritten,  // the entry and CreditLine have been written
};

// Walks channel 1 from the start of the listing: skips PickedLine +
// SkipOffset lines, tests the next line, and goes on doing so while that line
// begins with a blank. Copies the entry line, its continuation lines (the bar
// turned into a blank) and CreditLine to the screen and to channel 3.
WalkEnd ExtractEntry(RunContext& run);

}  // namespace lumbrix
