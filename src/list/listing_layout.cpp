/*
 * Builds the listing's lines as plain strings. LayOutEntry puts name, size and date into one
 * string, then runs each description line through WrapWords: the first piece completes the entry
 * line and the others go behind the continuation lead. Columns count from 1, so text that is to
 * begin in column n needs n - 1 characters before it.
 */
#include "list/listing_layout.h"

#include "list/text_fields.h"
#include "run/walk_rules.h"

namespace lumbrix::list {
namespace {

// Pads `line` with blanks to end before `column`, or adds one blank when it
// already reaches it.
void PadTo(std::string& line, std::size_t column) {
  // For column 23, a line of 20 characters gets 2 blanks and the next text begins in column 23; a
  // line of 25 gets a single blank, so fields stay apart even when they overrun.
  if (line.size() + 1 < column) {
    line.append(column - 1 - line.size(), ' ');
  } else {
    line += ' ';
  }
}

// The continuation lines' lead: blanks to column 31, the bar in column 32.
const std::string& ContinuationLead() {
  static const std::string lead = [] {
    std::string text(kContinuationColumn - 1, ' ');
    text += '|';
    return text;
  }();
  return lead;
}

}  // namespace

std::vector<std::string> WrapWords(std::string_view text, std::size_t room) {
  std::vector<std::string> lines;
  std::string line;
  text = Trim(text);
  while (!text.empty()) {
    const Split split = FirstWord(text);
    // The 1 is the blank before the word. With room 10, "alpha beta" fits exactly and "gamma"
    // starts a new line. An empty line skips the test, which lets a too wide word stand whole.
    if (!line.empty() && line.size() + 1 + split.word.size() > room) {
      lines.emplace_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += split.word;
    text = split.rest;
  }
  lines.emplace_back(std::move(line));
  return lines;
}

EntryLines LayOutEntry(const ListEntry& entry) {
  EntryLines out;
  std::string first = entry.name;
  if (first.size() < kNameWidth) first.append(kNameWidth - first.size(), ' ');
  if (!entry.size.empty()) {
    // "31744" after a 12-character name: 12 + 1 + 5 is within 20, so 3 blanks put the size in
    // columns 16 to 20. The test also keeps the unsigned subtraction below from wrapping around.
    if (first.size() + 1 + entry.size.size() <= kSizeEndColumn) {
      first.append(kSizeEndColumn - entry.size.size() - first.size(), ' ');
    } else {
      first += ' ';
    }
    first += entry.size;
  }
  if (!entry.date.empty()) {
    PadTo(first, kDateColumn);
    first += entry.date;
  }
  const bool has_text = !entry.description.empty();
  if (!has_text) {
    out.lines.emplace_back(TrimRight(first));
    return out;
  }
  PadTo(first, kDescriptionColumn);
  // A name that already fills the line leaves room 1 instead of an underflowed huge value, so each
  // word of the first description line gets its own line.
  const std::size_t first_room = first.size() < kLineWidth ? kLineWidth - first.size() : 1;
  const std::size_t more_room = kLineWidth - (kDescriptionColumn - 1);
  bool on_entry_line = true;
  for (const std::string& text : entry.description) {
    const std::vector<std::string> pieces = WrapWords(text, on_entry_line ? first_room : more_room);
    out.wrapped = out.wrapped || pieces.size() > 1;
    for (const std::string& piece : pieces) {
      if (on_entry_line) {
        // WrapWords gives at least one piece even for an empty text, so the entry line is always
        // emitted here.
        first += piece;
        out.lines.emplace_back(TrimRight(first));
        on_entry_line = false;
        continue;
      }
      std::string line = ContinuationLead();
      if (!piece.empty()) {
        line += piece;
      }
      out.lines.emplace_back(std::move(line));
    }
  }
  return out;
}

std::string CommentLine(std::string_view text) {
  text = TrimRight(text);
  // A second blank moves a bar that would stand in column 32.
  const bool first_blank = text.empty() || text.front() != ' ';
  // A blank put in front shifts the text by one, so the character bound for column 32 is then at
  // index 30, not 31. The size test runs first and keeps that index inside the text.
  const bool bar_at_32 = text.size() + (first_blank ? 1 : 0) >= kContinuationColumn &&
                         text[kContinuationColumn - 1 - (first_blank ? 1 : 0)] == '|';
  std::string line;
  line.append((first_blank ? 1 : 0) + (bar_at_32 ? 1 : 0), ' ');
  line += text;
  return line;
}

}  // namespace lumbrix::list
