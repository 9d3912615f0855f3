// Mystic's lists: MUTIL's allfiles.txt, the list callers download from the
// board (the same with boxes), and the FILES.BBS that MUTIL imports.
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

constexpr std::size_t kMysticIndent = 27;  // the further lines' text begins in column 28
constexpr std::string_view kColumnTitles = "Filename   Size    Date    Description";
constexpr std::string_view kBoxedColumnTitles = "| File     Size    Date    Description";
constexpr std::string_view kDownloadLead = " `- ";

bool IsRule(std::string_view line, char c) {
  line = Trim(line);
  return line.size() >= 3 && line.find_first_not_of(c) == std::string_view::npos;
}

// allfiles.txt and the download list: each file's name alone on a line,
// then a line with its size, date and first description line, then the
// further lines indented 27 blanks. A base's title is told from a name by
// the rule of "=" under it, so a name line waits for the line after it.
class Allfiles : public Dialect {
 public:
  Allfiles(const LayoutOptions& options, bool boxed) : boxed_(boxed), indent_(options.indent.value_or(kMysticIndent)) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    if (held_) {
      if (auto fields = SizeLine(line)) {
        out.push_back(EntryLine(*held_, fields->size, fields->date, fields->text));
        held_.reset();
        if (!fields->name.empty()) held_ = fields->name;
        return;
      }
      out.push_back(KeptLine(*held_));
      held_.reset();
    }
    if (LeadingBlanks(line) >= indent_) {
      out.push_back(MoreLine(line));
    } else if (IsHeading(line)) {
      out.push_back(KeptLine(line));
    } else if (LeadingBlanks(line) == 0 && !line.empty()) {
      held_ = std::string(TrimRight(line));
    } else {
      out.push_back(UnfitLine(line));
    }
  }

  void Finish(std::vector<ReadLine>& out) override {
    if (held_) out.push_back(KeptLine(*held_));
    held_.reset();
  }

 private:
  std::optional<ReadLine> SizeLine(std::string_view line) const {
    const std::string_view lead = boxed_ ? kDownloadLead : std::string_view("    ");
    if (!line.starts_with(lead)) return std::nullopt;
    const Split size = FirstWord(TrimLeft(line.substr(lead.size())));
    if (!IsByteCount(size.word) || size.rest.size() < 8) return std::nullopt;
    const auto date = ListingDate(size.rest.substr(0, 8));
    if (!date) return std::nullopt;
    // A file with no description runs on into the next name: that name is
    // given back as the fields' name.
    if (size.rest.size() > 8 && !IsBlank(size.rest[8])) {
      ReadLine fields = FieldsLine(ListingSize(size.word), *date, {});
      fields.name = std::string(TrimRight(size.rest.substr(8)));
      return fields;
    }
    return FieldsLine(ListingSize(size.word), *date, size.rest.substr(8));
  }

  bool IsHeading(std::string_view line) const {
    const std::string_view text = Trim(line);
    if (text.empty() || IsRule(text, '=') || IsRule(text, '-')) return true;
    if (text.starts_with("Total files:") || text.starts_with("* Total")) return true;
    if (line.starts_with(kColumnTitles)) return true;
    if (boxed_) return line.starts_with(".") || line.starts_with("|") || line.starts_with("`");
    return false;
  }

  bool boxed_;
  std::size_t indent_;
  std::optional<std::string> held_;
};

std::optional<std::string> RecogniseTitles(const FirstLines& lines, std::string_view titles, std::string_view board) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(titles)) {
      return "line " + std::to_string(i + 1) + " holds the column titles \"" + std::string(Trim(titles)) + "\" (" +
             std::string(board) + ")";
    }
  }
  return std::nullopt;
}

// MUTIL's FILES.BBS import: a line whose character in column `marker_column`
// is not the marker starts an entry (the first word its name, the rest its
// description); any other line continues it from column `desc_column`.
class Import : public Dialect {
 public:
  explicit Import(const LayoutOptions& options)
      : marker_(options.marker.value_or(' ')),
        marker_column_(options.marker_column.value_or(1)),
        desc_column_(options.desc_column.value_or(14)) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    if (Trim(line).empty()) {
      out.push_back(KeptLine(line));
      return;
    }
    const std::size_t at = marker_column_ - 1;
    char mark = at < line.size() ? line[at] : ' ';
    if (mark == '\t') mark = ' ';
    if (mark != marker_) {
      const Split name = FirstWord(line);
      out.push_back(EntryLine(name.word, {}, {}, name.rest));
    } else {
      out.push_back(MoreLine(FromColumn(line, desc_column_)));
    }
  }

 private:
  char marker_;
  std::size_t marker_column_;
  std::size_t desc_column_;
};

std::optional<std::string> RecogniseImport(const FirstLines& lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t blanks = LeadingBlanks(lines[i]);
    if (blanks == 0 || blanks >= lines[i].size() || LeadingBlanks(lines[i - 1]) != 0) continue;
    if (lines[i][blanks] == '|') continue;
    return "line " + std::to_string(i + 1) + " continues the description after " + std::to_string(blanks) +
           " blanks with no marker (a FILES.BBS that Mystic's MUTIL imports)";
  }
  return std::nullopt;
}

}  // namespace

DialectInfo MysticAllfiles() {
  return {"mystic",
          "Mystic: MUTIL's allfiles.txt",
          "indent",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Allfiles>(o, false); },
          [](const FirstLines& lines) { return RecogniseTitles(lines, kColumnTitles, "Mystic's allfiles.txt"); }};
}

DialectInfo MysticDownloadList() {
  return {"mystic-download",
          "Mystic: the file list callers download (boxed)",
          "indent",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Allfiles>(o, true); },
          [](const FirstLines& lines) { return RecogniseTitles(lines, kBoxedColumnTitles, "Mystic's download list"); }};
}

DialectInfo MysticImport() {
  return {"mystic-import",
          "Mystic: a FILES.BBS for MUTIL to import",
          "marker, marker-column, desc-column",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Import>(o); },
          RecogniseImport};
}

}  // namespace lumbrix::list
