// Synchronet's lists: what `jsexec filelist` writes (with -ext, and with a
// date column after -ext -v), the NEWFILES.DAT list the board writes for
// users, and the lists `addfiles` takes in.
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

// An 8.3 name is 8 + 1 + 3 characters wide. As a 0-based index the same number points at column
// 13, which the entry readers below want blank.
constexpr std::size_t kNameColumns = 12;

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// filelist.js's sizes: "512", "224.7K", "1000.0K".
bool IsFilelistSize(std::string_view size) {
  if (size.empty() || size.front() < '0' || size.front() > '9') return false;
  std::string_view digits = size;
  const char unit = size.back();
  if (unit == 'K' || unit == 'M' || unit == 'G' || unit == 'T') digits.remove_suffix(1);
  for (char c : digits) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return !digits.empty();
}

// Synchronet's colour codes (Ctrl-A and the code after it) taken out.
std::string WithoutAttributeCodes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x01') {
      // This step and the loop's own pass over the pair; a Ctrl-A that ends the text is dropped
      // alone.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

bool IsDashes(std::string_view line) {
  line = Trim(line);
  return line.size() >= 3 && line.find_first_not_of('-') == std::string_view::npos;
}

bool EndsWithFilesCount(std::string_view line) {
  line = TrimRight(line);
  // The last " files" must end the line: in "12 files" it stands at 2, and 2 + 6 is the length, 8.
  const std::size_t at = line.rfind(" files");
  return at != std::string_view::npos && at + 6 == line.size();
}

// The fields of a filelist.js entry line: the name in columns 1 to 12, a
// blank, the size right-aligned to column 19 (wider ones push the rest),
// with `dated` a blank and the 8-character date, then a blank and the text.
struct FilelistFields {
  // The views point into the line given to ReadFilelistEntry, which must outlive them; the date is
  // a string because ListingDate rewrites it.
  std::string_view name;
  std::string_view size;
  std::string date;
  std::string_view text;
};
std::optional<FilelistFields> ReadFilelistEntry(std::string_view line, bool dated) {
  // The length test comes first so that column 13 can be read. ReadMarkedLine wants a leading
  // blank and this a first character that is none, so no line is both entry and continuation.
  if (line.size() <= kNameColumns || IsBlank(line.front()) || line[kNameColumns] != ' ') return std::nullopt;
  FilelistFields fields;
  fields.name = TrimRight(line.substr(0, kNameColumns));
  // Taking the next word rather than fixed columns lets a wide size through: "1000.0K" fills
  // columns 14 to 20 and pushes the rest by one.
  const Split size = FirstWord(TrimLeft(line.substr(kNameColumns)));
  if (!IsFilelistSize(size.word)) return std::nullopt;
  fields.size = size.word;
  std::string_view rest = size.rest;
  if (dated) {
    const Split date = FirstWord(rest);
    const auto listing_date = ListingDate(date.word);
    // "Never" may stand in the date's place and gives an empty date; another word that is no date
    // means the line has a different layout.
    if (!listing_date && date.word != "Never") return std::nullopt;
    fields.date = listing_date.value_or("");
    rest = date.rest;
  } else if (ListingDate(FirstWord(rest).word)) {
    // A date after the size marks the dated layout. Refusing it here keeps the undated recogniser
    // from claiming a dated list by its entries.
    return std::nullopt;
  }
  fields.text = rest;
  return fields;
}

// The continuation of an extended description: blanks, the marker (in its
// column when one is given), a blank, the text.
std::optional<std::string_view> ReadMarkedLine(std::string_view line, char marker, std::optional<std::size_t> column) {
  // The count of blanks is also the marker's 0-based place, so 18 blanks put it in column 19.
  const std::size_t blanks = LeadingBlanks(line);
  if (blanks == 0 || blanks >= line.size() || line[blanks] != marker) return std::nullopt;
  if (column && blanks + 1 != *column) return std::nullopt;
  std::string_view text = line.substr(blanks + 1);
  // One blank belongs to the marker; further ones are the text's own indentation and stay.
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

class Filelist : public Dialect {
 public:
  Filelist(const LayoutOptions& options, bool dated)
      : dated_(dated), marker_(options.marker.value_or('|')), column_(options.marker_column) {}

  // Tries the entry first, then the continuation, then the headings, rules and footers that are
  // kept; a line that matches none of them goes on as unfit.
  void Read(std::string_view raw, std::vector<ReadLine>& out) override {
    // Codes left in would shift the columns that both readers count.
    const std::string line = WithoutAttributeCodes(raw);
    if (auto fields = ReadFilelistEntry(line, dated_)) {
      out.push_back(EntryLine(fields->name, fields->size, fields->date, fields->text));
    } else if (auto text = ReadMarkedLine(line, marker_, column_)) {
      out.push_back(MoreLine(*text));
    } else if (Trim(line).empty() || IsDashes(line) || line.find(" Files: ") != std::string::npos ||
               EndsWithFilesCount(line)) {
      out.push_back(KeptLine(line));
    } else {
      out.push_back(UnfitLine(line));
    }
  }

 private:
  bool dated_;
  char marker_;
  std::optional<std::size_t> column_;
};

// Wants two signs: an entry line, and beside it either a "|" in the layout's own column or a line
// with a files count. An entry alone is not enough.
std::optional<std::string> RecogniseFilelist(const FirstLines& lines, bool dated) {
  // The size ends in column 19; a blank and the 8 characters of a date make it 19 + 1 + 8 = 28.
  const std::size_t bar_column = dated ? 28 : 19;
  std::size_t entry = 0;
  std::size_t bar = 0;
  std::size_t header = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Line numbers count from 1, so 0 means not found yet and the first match is kept.
    if (entry == 0 && ReadFilelistEntry(line, dated)) entry = i + 1;
    if (bar == 0 && ReadMarkedLine(line, '|', bar_column)) bar = i + 1;
    if (header == 0 && (line.find(" Files: ") != std::string::npos || EndsWithFilesCount(line))) header = i + 1;
  }
  if (entry == 0 || (bar == 0 && header == 0)) return std::nullopt;
  std::string why = "line " + std::to_string(entry) + " has a size ending in column 19";
  if (dated) why += " and a date in columns 21 to 28";
  if (bar != 0) {
    why += ", line " + std::to_string(bar) + " a \"|\" in column " + std::to_string(bar_column);
  } else {
    why += ", line " + std::to_string(header) + " a Files: or files footer";
  }
  return why + " (Synchronet's filelist)";
}

// NEWFILES.DAT: `%-12s %7s %s`, the name padded 8.3 style ("NOTES   .DOC").
class Newfiles : public Dialect {
 public:
  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    // A heading such as "(1) Main (2) Games" has a blank in column 13 too, so the first character
    // is tested as well.
    if (line.size() > kNameColumns && !IsBlank(line.front()) && line[kNameColumns] == ' ' && line.front() != '(' &&
        !line.starts_with("New files since")) {
      std::string name;
      for (char c : line.substr(0, kNameColumns)) {
        if (c != ' ') name += c;
      }
      const Split credit = FirstWord(TrimLeft(line.substr(kNameColumns)));
      if (IsFilelistSize(credit.word)) {
        out.push_back(EntryLine(name, credit.word, {}, credit.rest));
        return;
      }
    }
    // No line is unfit here: one that fails as an entry, by its columns or its size, is kept.
    out.push_back(KeptLine(line));
  }
};

std::optional<std::string> RecogniseNewfiles(const FirstLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("New files since:")) {
      return "line " + std::to_string(i + 1) + " begins \"New files since:\" (Synchronet's NEWFILES.DAT)";
    }
    // The dashes on the next line tell a heading from other text in brackets; the last line has no
    // next one, so it cannot match.
    if (lines[i].starts_with("(") && lines[i].find(") ") != std::string::npos && i + 1 < lines.size() &&
        IsDashes(lines[i + 1]) && lines[i].find(" (") != std::string::npos) {
      return "line " + std::to_string(i + 1) + " is a \"(n) library (n) directory\" heading over dashes " +
             "(Synchronet's NEWFILES.DAT)";
    }
  }
  return std::nullopt;
}

// addfiles' input: a name from column 1, the description after it (or
// from a given column), continuation lines with "| " after a blank.
class Addfiles : public Dialect {
 public:
  explicit Addfiles(const LayoutOptions& options)
      : marker_(options.marker.value_or('|')), desc_column_(options.desc_column) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    // An entry begins with a letter, digit or underscore in column 1. This is tested first, so
    // such a line is never searched for a marker.
    if (!line.empty() && IsWordChar(line.front())) {
      const Split name = FirstWord(line);
      if (desc_column_) {
        // With a column given, no size or date is looked for, and the text is cut there wherever
        // the name ends.
        out.push_back(EntryLine(name.word, {}, {}, FromColumn(line, *desc_column_)));
        return;
      }
      std::string_view rest = name.rest;
      std::string size;
      std::string date;
      // Size and date are each optional, in this order, and come off only when the word reads as
      // one: "A.ZIP 1,200 03/04/95 Tool" gives 1200, 03-04-95 and "Tool".
      if (const Split word = FirstWord(rest); IsByteCount(word.word)) {
        size = ListingSize(word.word);
        rest = word.rest;
      }
      if (const Split word = FirstWord(rest); ListingDate(word.word)) {
        date = *ListingDate(word.word);
        rest = word.rest;
      }
      out.push_back(EntryLine(name.word, size, date, rest));
      return;
    }
    if (const auto at = MarkerAt(line, marker_)) {
      out.push_back(MoreLine(line.substr(*at + 1)));
      return;
    }
    out.push_back(KeptLine(line));
  }

  // Where a non-word character, the marker and a blank stand in `line`.
  static std::optional<std::size_t> MarkerAt(std::string_view line, char marker) {
    // Both neighbours of the marker are read, so the search starts at 1 and stops one short of the
    // end.
    for (std::size_t at = 1; at + 1 < line.size(); ++at) {
      if (line[at] == marker && !IsWordChar(line[at - 1]) && IsBlank(line[at + 1])) return at;
    }
    return std::nullopt;
  }

 private:
  char marker_;
  std::optional<std::size_t> desc_column_;
};

std::optional<std::string> RecogniseAddfiles(const FirstLines& lines) {
  // Starts at the second line, as a continuation needs a line before it.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (LeadingBlanks(line) == 0) continue;
    // The marker must come straight after the leading blanks: "  | text" has it at 2, reported as
    // column 3. A "|" further on in indented text does not count.
    if (const auto at = Addfiles::MarkerAt(line, '|'); at && LeadingBlanks(line) == *at) {
      return "line " + std::to_string(i + 1) + " continues a description after \"| \" in column " +
             std::to_string(*at + 1) + " (Synchronet's addfiles input)";
    }
  }
  return std::nullopt;
}

}  // namespace

DialectInfo SynchronetFilelist() {
  return {"synchronet",
          "Synchronet: jsexec filelist -ext",
          "marker, marker-column",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Filelist>(o, false); },
          [](const FirstLines& lines) { return RecogniseFilelist(lines, false); }};
}

// Differs from SynchronetFilelist in the flag, which the reader and the recogniser must be given
// alike.
DialectInfo SynchronetFilelistDated() {
  return {"synchronet-dated",
          "Synchronet: jsexec filelist -ext -v (with dates)",
          "marker, marker-column",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Filelist>(o, true); },
          [](const FirstLines& lines) { return RecogniseFilelist(lines, true); }};
}

DialectInfo SynchronetNewfiles() {
  return {"synchronet-newfiles",
          "Synchronet: NEWFILES.DAT, the temporary file list",
          "",
          false,
          [](const LayoutOptions&) -> std::unique_ptr<Dialect> { return std::make_unique<Newfiles>(); },
          RecogniseNewfiles,
          true};
}

DialectInfo SynchronetAddfiles() {
  return {"synchronet-addfiles",
          "Synchronet: a list for addfiles (\"| \" lines)",
          "marker, desc-column",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Addfiles>(o); },
          RecogniseAddfiles};
}

}  // namespace lumbrix::list
