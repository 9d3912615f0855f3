// What a board's file list says of one file, and what each of its lines is,
// as the dialects read them and the listing writer takes them.
#pragma once

#include <string>
#include <vector>

namespace lumbrix::list {

struct ListEntry {
  std::string name;
  std::string size;  // as the listing shows it ("31744", "1.4M"); empty when the source gives none
  std::string date;  // MM-DD-YY; empty when the source gives none
  // The description's lines, each as the source broke it; empty for none.
  std::vector<std::string> description;
};

// What one input line is to a dialect.
struct ReadLine {
  enum class Kind {
    kEntry,     // starts a file's entry: the fields, and `text` the description's first line
    kFields,    // gives the size, date and first description line of the entry just started
    kMore,      // a further description line of the entry: `text`
    kKept,      // a title, header, footer or blank line: `text`, kept as a comment line
    kVerbatim,  // a line already in the listing's layout, copied as it is: `text`
    kDropped,   // a line the layout repeats for every entry (checksums, tags): nothing
    kUnfit,     // a line this layout does not hold: `text`
  };
  Kind kind = Kind::kKept;
  std::string text;
  std::string name;
  std::string size;
  std::string date;
};

}  // namespace lumbrix::list
