// Small builders for listing files in the layout the walk expects.
#pragma once

#include <string>
#include <string_view>

namespace lumbrix::testing {

// An entry line: the name padded to 31 columns, a blank in column 32, text.
inline std::string EntryLine(std::string_view name, std::string_view text) {
  std::string line(name);
  line.resize(31, ' ');
  return line + " " + std::string(text);
}

// A continuation line: 31 blanks, the bar in column 32, then the text.
inline std::string ContinuationLine(std::string_view text) { return std::string(31, ' ') + "|" + std::string(text); }

// The nine-line listing used throughout: title, rule, entries A, B and C.
//   1 title   2 rule   3 A   4 +A   5 B   6 +B   7 +B   8 C   9 +C
inline std::string NineLineListing() {
  std::string title = "Files In The Utilities Area Of This Board";
  std::string rule(60, '-');
  std::string lines[] = {
      title,
      rule,
      EntryLine("ARCHIVER.ZIP    48213 03-01-96", "A fast archiver"),
      ContinuationLine("with a small footprint"),
      EntryLine("BLUEWAVE.ZIP   120044 02-11-96", "Offline mail reader"),
      ContinuationLine("for the whole family"),
      ContinuationLine("of message bases"),
      EntryLine("CALENDAR.ZIP     9120 01-30-96", "Prints calendars"),
      ContinuationLine("any year you like"),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace lumbrix::testing
