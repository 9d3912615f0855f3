// WWIV's `wwivutil files list --ext`: a numbered entry line per file, the
// extended description's lines indented 18 blanks with no marker.
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

// Used when the options give no indent.
constexpr std::size_t kWwivIndent = 18;

// WWIV's colour codes (Ctrl-C and a digit) taken out.
std::string WithoutColourCodes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x03') {
      // Skips the code's second character; a Ctrl-C at the very end goes alone.
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// "#12  name.ext     text": the number, the name, the description.
std::optional<Split> NumberedEntry(std::string_view line) {
  // The digit after "#" keeps the title line "#Num File Name" from being read as an entry.
  if (line.size() < 2 || line[0] != '#' || line[1] < '0' || line[1] > '9') return std::nullopt;
  const Split number = FirstWord(line);
  for (char c : number.word.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // A number with nothing after it has no name and is no entry.
  if (number.rest.empty()) return std::nullopt;
  return FirstWord(number.rest);
}

class FilesList : public Dialect {
 public:
  explicit FilesList(const LayoutOptions& options)
      : indent_(options.indent.value_or(kWwivIndent)), desc_column_(options.desc_column) {}

  void Read(std::string_view raw, std::vector<ReadLine>& out) override {
    const std::string line = WithoutColourCodes(raw);
    if (auto entry = NumberedEntry(line)) {
      // A given column is counted after the colour codes are gone; otherwise the text is what
      // follows the name.
      const std::string_view text = desc_column_ ? FromColumn(line, *desc_column_) : entry->rest;
      out.push_back(EntryLine(entry->word, {}, {}, text));
    } else if (!line.empty() && LeadingBlanks(line) >= indent_) {
      out.push_back(MoreLine(line));
    } else if (Trim(line).empty() || line.starts_with("File Area: ") || line.starts_with("WARNING: ") ||
               line.starts_with("#Num ") || Trim(line).find_first_not_of('=') == std::string_view::npos) {
      out.push_back(KeptLine(line));
    } else {
      out.push_back(UnfitLine(line));
    }
  }

 private:
  std::size_t indent_;
  std::optional<std::size_t> desc_column_;
};

// Looks through all the lines for a heading or the column titles first, and only then for entries.
std::optional<std::string> Recognise(const FirstLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("File Area: ")) {
      return "line " + std::to_string(i + 1) + " begins \"File Area: \" (WWIV's files list)";
    }
    if (lines[i].starts_with("#Num File Name")) {
      return "line " + std::to_string(i + 1) + " holds the column titles \"#Num File Name\" (WWIV's files list)";
    }
  }
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // Two numbered lines in a row are wanted, since a single "#1 ..." may be ordinary text. The
    // loop's bound leaves out the last line, which has no neighbour.
    if (NumberedEntry(lines[i]) && NumberedEntry(lines[i + 1])) {
      return "lines " + std::to_string(i + 1) + " and " + std::to_string(i + 2) +
             " are numbered entries \"#n name\" (WWIV's files list)";
    }
  }
  return std::nullopt;
}

}  // namespace

DialectInfo WwivFilesList() {
  return {"wwiv",
          "WWIV: wwivutil files list --ext",
          "indent, desc-column",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<FilesList>(o); },
          Recognise};
}

}  // namespace lumbrix::list
