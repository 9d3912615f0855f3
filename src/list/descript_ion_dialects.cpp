// DESCRIPT.ION: one line a file, the name (in double quotes when it holds
// blanks), a blank, the description, and after a byte 4 other programs'
// data. ENiGMA's export quotes every name and writes the description's line
// breaks as the two characters \n.
#include <span>
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

constexpr char kProgramData = '\x04';

// Both views point into the line given to ReadNamedLine, so they hold only as long as that line
// does.
struct NamedText {
  std::string_view name;
  std::string_view text;
};

// A quoted name runs to the next double quote, with no escape for a quote inside it; an unquoted
// one stops at the first blank or byte 4. The text keeps its leading blank, which
// RecogniseDescriptIon tests: A.ZIP, a blank and x give the name A.ZIP and the text " x".
std::optional<NamedText> ReadNamedLine(std::string_view line) {
  if (line.empty() || IsBlank(line.front())) return std::nullopt;
  NamedText named;
  if (line.front() == '"') {
    // The search starts behind the opening quote, so a hit at 1 means an empty name, refused just
    // as a missing closing quote is.
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    named.name = line.substr(1, close - 1);
    named.text = line.substr(close + 1);
  } else {
    std::size_t end = 0;
    while (end < line.size() && !IsBlank(line[end]) && line[end] != kProgramData) ++end;
    named.name = line.substr(0, end);
    named.text = line.substr(end);
  }
  // Without a byte 4, find gives npos and substr keeps the whole text.
  named.text = named.text.substr(0, named.text.find(kProgramData));
  return named;
}

class DescriptLines : public Dialect {
 public:
  explicit DescriptLines(bool escaped_breaks) : escaped_breaks_(escaped_breaks) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    const auto named = ReadNamedLine(line);
    if (!named) {
      // A line of nothing but blanks is kept; any other line without a name is unfit.
      out.push_back(Trim(line).empty() ? KeptLine(line) : UnfitLine(line));
      return;
    }
    if (!escaped_breaks_) {
      out.push_back(EntryLine(named->name, {}, {}, named->text));
      return;
    }
    // "\r\n" and "\n" break the text; the last break ends it.
    std::vector<std::string> pieces(1);
    const std::string_view text = named->text;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text.substr(i).starts_with("\\r\\n")) {
        pieces.emplace_back();
        // With the loop's own step this passes all four characters.
        i += 3;
      } else if (text.substr(i).starts_with("\\n")) {
        pieces.emplace_back();
        i += 1;
      } else {
        pieces.back() += text[i];
      }
    }
    // The text one\ntwo\n gives one, two and an empty piece, which is dropped here. The size test
    // leaves at least one piece, so front() is valid even for an empty description.
    if (pieces.size() > 1 && Trim(pieces.back()).empty()) pieces.pop_back();
    out.push_back(EntryLine(named->name, {}, {}, pieces.front()));
    for (const std::string& piece : std::span(pieces).subspan(1)) out.push_back(MoreLine(piece));
  }

 private:
  bool escaped_breaks_;
};

std::optional<std::string> RecogniseEnigma(const FirstLines& lines) {
  for (const std::string& line : lines) {
    // Empty lines are passed over, but a single other line without the quote or the mark rules the
    // layout out.
    if (!line.empty() && (line.front() != '"' || line.find("\\n\x04") == std::string::npos)) return std::nullopt;
  }
  if (lines.empty() || lines.front().empty()) return std::nullopt;
  return std::string("line 1 is a quoted name whose description ends in \\n and a byte 4 (ENiGMA's DESCRIPT.ION)");
}

// A 4DOS file: a byte 4 after a description, or else every line a name and
// one blank before its text, the texts beginning in different columns.
std::optional<std::string> RecogniseDescriptIon(const FirstLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto named = ReadNamedLine(lines[i]);
    if (named && lines[i].find(kProgramData) != std::string::npos) {
      return "line " + std::to_string(i + 1) + " holds a byte 4 after its description (a 4DOS DESCRIPT.ION)";
    }
  }
  std::size_t entries = 0;
  std::size_t first_column = 0;
  bool columns_differ = false;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    const auto named = ReadNamedLine(line);
    if (!named) return std::nullopt;
    const std::string_view text = named->text;
    if (!text.empty() && (text[0] != ' ' || (text.size() > 1 && IsBlank(text[1])))) return std::nullopt;
    // The text runs to the line's end here, since the loop above has returned for a named line
    // with a byte 4. The difference is thus where the text starts: 7 - 2 = 5 for A.ZIP, a blank
    // and x.
    const std::size_t column = line.size() - named->text.size();
    if (entries++ == 0) first_column = column;
    columns_differ = columns_differ || column != first_column;
  }
  if (entries < 3 || !columns_differ) return std::nullopt;
  return std::string("every line is a name, one blank and a description (a 4DOS DESCRIPT.ION)");
}

}  // namespace

DialectInfo EnigmaDescriptIon() {
  return {"enigma-descript",
          "ENiGMA: DESCRIPT.ION of its event (\\n breaks)",
          "",
          false,
          [](const LayoutOptions&) -> std::unique_ptr<Dialect> { return std::make_unique<DescriptLines>(true); },
          RecogniseEnigma};
}

// The last value sets one_line: without escaped breaks, Read appends exactly one line for each it
// is given.
DialectInfo DescriptIon() {
  return {"descript-ion",
          "4DOS DESCRIPT.ION: name, one blank, description",
          "",
          false,
          [](const LayoutOptions&) -> std::unique_ptr<Dialect> { return std::make_unique<DescriptLines>(false); },
          RecogniseDescriptIon,
          true};
}

}  // namespace lumbrix::list
