// The layout of the run's listing (examples/AREA3.LST): an entry line per
// file with the name from column 1, the size ending in column 20, the date
// in columns 23 to 30 and the description from column 33; each further
// description line a continuation line with "|" in column 32; no line past
// column 80 unless one word is wider than the room.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_entry.h"

namespace lumbrix::list {

inline constexpr std::size_t kNameWidth = 12;
inline constexpr std::size_t kSizeEndColumn = 20;
inline constexpr std::size_t kDateColumn = 23;
inline constexpr std::size_t kDescriptionColumn = 33;
inline constexpr std::size_t kLineWidth = 80;

// The lines of `text` broken at blanks so that none is wider than `room`;
// a word wider than the room stands whole on its own line. An empty text
// gives one empty line.
std::vector<std::string> WrapWords(std::string_view text, std::size_t room);

// The entry's lines in the listing's layout, without line ends.
struct EntryLines {
  std::vector<std::string> lines;
  bool wrapped = false;  // a description line was broken to fit
};
EntryLines LayOutEntry(const ListEntry& entry);

// A title, header or footer line as a comment line: it begins with a blank,
// so that no draw stops at it, and has no bar in column 32, so that it
// continues no entry.
std::string CommentLine(std::string_view text);

}  // namespace lumbrix::list
