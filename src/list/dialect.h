// A board's file-list layout as the converter reads it: each input line in
// turn becomes what it is to that layout (an entry, a further description
// line, a kept comment line ...), and a recogniser tells the layout from the
// first lines of a list.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_entry.h"

namespace lumbrix::list {

// What auto-detection cannot know, given on the command line; each layout
// takes those that it names in its table entry and has its own defaults.
struct LayoutOptions {
  std::optional<char> marker;                // the continuation lines' marker character
  std::optional<std::size_t> marker_column;  // the column the marker stands in
  std::optional<std::size_t> desc_column;    // where the description begins
  std::optional<std::size_t> indent;         // the blanks that begin a continuation line
};

class Dialect {
 public:
  Dialect() = default;
  Dialect(const Dialect&) = delete;
  Dialect& operator=(const Dialect&) = delete;
  virtual ~Dialect() = default;

  // Appends what `line` (without its line end, in code page 437) is to the
  // layout; a layout that must see the next line first appends nothing yet.
  virtual void Read(std::string_view line, std::vector<ReadLine>& out) = 0;
  // Appends what the lines held back until the end are.
  virtual void Finish(std::vector<ReadLine>& out) { static_cast<void>(out); }
};

// The first lines of a list, as the recognisers see them: line ends taken
// off, at most this many.
inline constexpr std::size_t kRecognisedLines = 24;
using FirstLines = std::vector<std::string>;

// Why the first lines are in a layout ("line 3 is ..."), or nothing.
using Recogniser = std::optional<std::string> (*)(const FirstLines& lines);

// One layout of the table.
struct DialectInfo {
  std::string_view name;   // for --from
  std::string_view about;  // what writes it, for --from help
  std::string_view takes;  // the layout options it uses, by option name
  bool utf8 = false;       // its text is UTF-8, to be turned into code page 437
  std::unique_ptr<Dialect> (*make)(const LayoutOptions&) = nullptr;
  Recogniser recognise = nullptr;
  // Every entry on one line, no further description lines: such a list
  // reads as a listing without continuation lines.
  bool one_line = false;
};

// Shorthands for the dialects' results.
ReadLine EntryLine(std::string_view name, std::string_view size, std::string_view date, std::string_view text);
ReadLine FieldsLine(std::string_view size, std::string_view date, std::string_view text);
ReadLine MoreLine(std::string_view text);
ReadLine KeptLine(std::string_view text);
ReadLine UnfitLine(std::string_view text);
ReadLine DroppedLine();
ReadLine VerbatimLine(std::string_view text);

}  // namespace lumbrix::list
