// ENiGMA's "File Base List Export" for callers: UTF-8, a header block, then
// for each file a line with name, size and upload time, its description
// indented 4 blanks, and its tags and checksum.
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

constexpr std::size_t kSizeColumn = 35;
constexpr std::size_t kSizeWidth = 8;
constexpr std::size_t kTimeColumn = 45;
constexpr std::size_t kDescriptionIndent = 4;

// The export's size ("1.41 MB", "44.06 K", "512 B") as one word. The export
// cuts the text to 7 characters, so "224.73 KB" arrives as "224.73": a
// number whose unit was cut off is no size to show.
std::string ExportSize(std::string_view text) {
  const Split parts = FirstWord(Trim(text));
  if (parts.rest.empty()) {
    return parts.word.find('.') == std::string_view::npos ? std::string(parts.word) + "B" : std::string{};
  }
  std::string size(parts.word);
  size += parts.rest;
  return size;
}

struct ExportEntry {
  std::string_view name;
  std::string size;
  std::string date;
};

std::optional<ExportEntry> ReadEntryLine(std::string_view line) {
  if (line.size() < kTimeColumn + 10 || IsBlank(line.front())) return std::nullopt;
  const auto date = ListingDate(line.substr(kTimeColumn - 1, 10));
  if (!date) return std::nullopt;
  const std::string_view time = TrimRight(line.substr(kTimeColumn + 10));
  if (!time.ends_with("am") && !time.ends_with("pm")) return std::nullopt;
  ExportEntry entry;
  entry.name = Trim(line.substr(0, kSizeColumn - 1));
  entry.size = ExportSize(line.substr(kSizeColumn - 1, kSizeWidth));
  entry.date = *date;
  return entry;
}

class Export : public Dialect {
 public:
  explicit Export(const LayoutOptions& options) : indent_(options.indent.value_or(kDescriptionIndent)) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    if (auto entry = ReadEntryLine(line)) {
      out.push_back(EntryLine(entry->name, entry->size, entry->date, {}));
      in_entries_ = true;
    } else if (!in_entries_) {
      out.push_back(KeptLine(line));
    } else if (LeadingBlanks(line) >= indent_ && !line.empty()) {
      out.push_back(MoreLine(line));
    } else if (Trim(line).empty() || line.starts_with("tags: ") || line.starts_with("sha1: ")) {
      out.push_back(DroppedLine());
    } else {
      out.push_back(UnfitLine(line));
    }
  }

 private:
  std::size_t indent_;
  bool in_entries_ = false;
};

std::optional<std::string> Recognise(const FirstLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" File Base List Export - Generated ") != std::string::npos) {
      return "line " + std::to_string(i + 1) + " says \"File Base List Export - Generated\" (ENiGMA's list export)";
    }
  }
  return std::nullopt;
}

}  // namespace

DialectInfo EnigmaExport() {
  return {"enigma-export",
          "ENiGMA: File Base List Export for callers (UTF-8)",
          "indent",
          true,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<Export>(o); },
          Recognise};
}

}  // namespace lumbrix::list
