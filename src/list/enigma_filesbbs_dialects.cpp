// The four FILES.BBS layouts that ENiGMA's reader knows beside the classic
// one (core/files_bbs_file.js): each tried, in its order, on the first ten
// lines, and each with its own mark after the name and its own further lines.
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

constexpr std::size_t kEnigmaTriedLines = 10;

// The years ENiGMA's reader takes: 10 to 19 and 70 to 99.
bool TakenYear(const std::string& date) {
  const char tens = date.size() == 8 ? date[6] : '0';
  return tens == '1' || tens == '7' || tens == '8' || tens == '9';
}

// The name (1 to 12 characters from column 1) and the blanks after it,
// between `least` and `most` of them.
std::optional<Split> NameAndBlanks(std::string_view line, std::size_t least, std::size_t most) {
  if (line.empty() || IsBlank(line.front())) return std::nullopt;
  const Split split = FirstWord(line);
  if (split.word.size() > 12) return std::nullopt;
  const std::size_t blanks = line.size() - split.word.size() - split.rest.size();
  if (blanks < least || blanks > most) return std::nullopt;
  return split;
}

// 1: name, 1 to 11 blanks, MM/DD/YY, the description.
std::optional<ReadLine> DateEntry(std::string_view line) {
  const auto name = NameAndBlanks(line, 1, 11);
  if (!name || name->rest.size() < 8 || name->rest[2] != '/') return std::nullopt;
  const auto date = ListingDate(name->rest.substr(0, 8));
  if (!date || !TakenYear(*date) || (name->rest.size() > 8 && name->rest[8] != ' ')) return std::nullopt;
  return EntryLine(name->word, {}, *date, name->rest.substr(8));
}

// 2: name, 2 to 14 blanks, "[0]", two blanks, the description.
std::optional<ReadLine> BracketEntry(std::string_view line) {
  const auto name = NameAndBlanks(line, 2, 14);
  if (!name || !name->rest.starts_with("[0]")) return std::nullopt;
  return EntryLine(name->word, {}, {}, name->rest.substr(3));
}

// 3: name, blanks, "[00]", a blank, the description.
std::optional<ReadLine> TabsEntry(std::string_view line) {
  const auto name = NameAndBlanks(line, 1, 80);
  if (!name || !name->rest.starts_with("[00]")) return std::nullopt;
  return EntryLine(name->word, {}, {}, name->rest.substr(4));
}

// 4: name, 1 to 20 blanks, the size in digits, two blanks, MM-DD-YY, two
// blanks, the description.
std::optional<ReadLine> SizeDateEntry(std::string_view line) {
  const auto name = NameAndBlanks(line, 1, 20);
  if (!name) return std::nullopt;
  const Split size = FirstWord(name->rest);
  if (!IsByteCount(size.word) || size.word.find(',') != std::string_view::npos) return std::nullopt;
  const std::string_view after = name->rest.substr(size.word.size());
  if (!after.starts_with("  ") || size.rest.size() < 8 || size.rest[2] != '-') return std::nullopt;
  const auto date = ListingDate(size.rest.substr(0, 8));
  if (!date || !TakenYear(*date)) return std::nullopt;
  return EntryLine(name->word, size.word, *date, size.rest.substr(8));
}

// The further lines: 1, any line that begins with a blank; 2, 31 blanks and
// "| "; 3, two tabs and two blanks; 4, 34 blanks.
std::optional<std::string_view> BlankLed(std::string_view line) {
  if (line.empty() || !IsBlank(line.front())) return std::nullopt;
  return line;
}
std::optional<std::string_view> BarLed(std::string_view line) {
  if (LeadingBlanks(line) != 31 || line.size() < 32 || line[31] != '|') return std::nullopt;
  return line.substr(32);
}
std::optional<std::string_view> TabLed(std::string_view line) {
  if (!line.starts_with("\t\t  ")) return std::nullopt;
  return line.substr(4);
}
std::optional<std::string_view> Indented34(std::string_view line) {
  if (LeadingBlanks(line) < 34 && !(line.size() >= 34 && Trim(line).empty())) return std::nullopt;
  return line;
}

using EntryReader = std::optional<ReadLine> (*)(std::string_view);
using MoreReader = std::optional<std::string_view> (*)(std::string_view);

class Layout : public Dialect {
 public:
  Layout(EntryReader entry, MoreReader more) : entry_(entry), more_(more) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    if (auto entry = entry_(line)) {
      out.push_back(std::move(*entry));
    } else if (auto text = more_(line)) {
      out.push_back(MoreLine(*text));
    } else if (Trim(line).empty()) {
      out.push_back(KeptLine(line));
    } else {
      out.push_back(UnfitLine(line));
    }
  }

 private:
  EntryReader entry_;
  MoreReader more_;
};

std::optional<std::string> RecogniseBy(const FirstLines& lines, EntryReader entry, std::string_view what) {
  for (std::size_t i = 0; i < lines.size() && i < kEnigmaTriedLines; ++i) {
    if (entry(lines[i])) {
      return "line " + std::to_string(i + 1) + " is a name followed by " + std::string(what) +
             " (a FILES.BBS layout that ENiGMA reads)";
    }
  }
  return std::nullopt;
}

template <EntryReader entry, MoreReader more>
std::unique_ptr<Dialect> Make(const LayoutOptions&) {
  return std::make_unique<Layout>(entry, more);
}

}  // namespace

DialectInfo EnigmaFilesBbsDate() {
  return {"enigma-filesbbs-date",
          "FILES.BBS, MM/DD/YY after the name (ENiGMA's 1)",
          "",
          false,
          Make<DateEntry, BlankLed>,
          [](const FirstLines& lines) { return RecogniseBy(lines, DateEntry, "a date MM/DD/YY"); }};
}

DialectInfo EnigmaFilesBbsBracket() {
  return {"enigma-filesbbs-bracket",
          "FILES.BBS, [0] after the name (ENiGMA's 2)",
          "",
          false,
          Make<BracketEntry, BarLed>,
          [](const FirstLines& lines) { return RecogniseBy(lines, BracketEntry, "[0]"); }};
}

DialectInfo EnigmaFilesBbsTabs() {
  return {"enigma-filesbbs-tabs",
          "FILES.BBS, [00] after the name (ENiGMA's 3)",
          "",
          false,
          Make<TabsEntry, TabLed>,
          [](const FirstLines& lines) { return RecogniseBy(lines, TabsEntry, "[00]"); }};
}

DialectInfo EnigmaFilesBbsSizeDate() {
  return {"enigma-filesbbs-size-date",
          "FILES.BBS, size and MM-DD-YY (ENiGMA's 4)",
          "",
          false,
          Make<SizeDateEntry, Indented34>,
          [](const FirstLines& lines) { return RecogniseBy(lines, SizeDateEntry, "a size and a date MM-DD-YY"); }};
}

}  // namespace lumbrix::list
