// The walk from the drawn line to a file entry, and the copy of that entry
// to the screen and the bulletin file.
#pragma once

#include <string>
#include <string_view>

#include "textio/channels.h"
#include "textio/text_output.h"

namespace lumbrix {

// Closes every bulletin: 33 blanks and the credit.
inline constexpr std::string_view kCreditLine =
    "                                 Glimmerwatchbeacon Written By: Tessavane";

enum class WalkEnd {
  kListingEnded,   // the end of the listing was found at the top of the walk
  kCreditWritten,  // the entry and kCreditLine have been written
};

// Walks channel 1 from the start of the listing: skips `picked_line` +
// `skip_offset` lines, tests the next line, and goes on doing so while that
// line begins with a blank. Copies the entry line, its continuation lines
// (the bar turned into a blank) and kCreditLine to the screen and to
// channel 3.
// The entry line copied goes to `entry_line`, where one is given.
WalkEnd ExtractEntry(float picked_line, float skip_offset, ChannelTable& channels, TextOutput& output,
                     std::string* entry_line = nullptr);

}  // namespace lumbrix
