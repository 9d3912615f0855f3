/*
 * Builds the results that the dialects append for the lines they read, each through Make, which
 * sets the kind and the text. Entry, field and further description texts lose the blanks at both
 * ends. Kept and unfit lines lose only those at the end, so their indentation stays, and verbatim
 * text is not trimmed at all.
 */
#include "list/dialect.h"

#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

ReadLine Make(ReadLine::Kind kind, std::string_view text) {
  ReadLine line;
  line.kind = kind;
  line.text = std::string(text);
  return line;
}

}  // namespace

ReadLine EntryLine(std::string_view name, std::string_view size, std::string_view date, std::string_view text) {
  ReadLine line = Make(ReadLine::Kind::kEntry, Trim(text));
  // Name, size and date go in as given; a caller trims them itself.
  line.name = std::string(name);
  line.size = std::string(size);
  line.date = std::string(date);
  return line;
}

ReadLine FieldsLine(std::string_view size, std::string_view date, std::string_view text) {
  ReadLine line = Make(ReadLine::Kind::kFields, Trim(text));
  line.size = std::string(size);
  line.date = std::string(date);
  return line;
}

ReadLine MoreLine(std::string_view text) { return Make(ReadLine::Kind::kMore, Trim(text)); }
ReadLine KeptLine(std::string_view text) { return Make(ReadLine::Kind::kKept, TrimRight(text)); }
ReadLine UnfitLine(std::string_view text) { return Make(ReadLine::Kind::kUnfit, TrimRight(text)); }
ReadLine DroppedLine() { return Make(ReadLine::Kind::kDropped, {}); }
ReadLine VerbatimLine(std::string_view text) { return Make(ReadLine::Kind::kVerbatim, text); }

}  // namespace lumbrix::list
