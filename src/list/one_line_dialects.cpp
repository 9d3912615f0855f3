// The FILES.BBS that keep one line a file: Maximus's (comments that begin
// with "-" or a blank, /b /t /tb before the description, a size and date
// in front of it with manual dating) and the classic form.
#include <string>

#include "list/dialects.h"
#include "list/text_fields.h"

namespace lumbrix::list {
namespace {

bool IsFreeDownloadMark(std::string_view word) {
  return word == "/b" || word == "/t" || word == "/tb" || word == "/bt";
}

// Gives exactly one ReadLine for each input line and remembers nothing between lines. `maximus_`
// switches on the "-" comments, the download marks and the manual dating.
class OneLine : public Dialect {
 public:
  OneLine(const LayoutOptions& options, bool maximus) : maximus_(maximus), indent_(options.indent) {}

  void Read(std::string_view line, std::vector<ReadLine>& out) override {
    // Must come before the test for a leading blank, which would otherwise keep an indented
    // description line as a comment. Without the indent option no line continues an entry.
    if (indent_ && LeadingBlanks(line) >= *indent_ && !Trim(line).empty()) {
      out.push_back(MoreLine(line));
      return;
    }
    if (line.empty() || IsBlank(line.front()) || (maximus_ && line.front() == '-')) {
      out.push_back(KeptLine(line));
      return;
    }
    const Split name = FirstWord(line);
    std::string_view rest = name.rest;
    std::string size;
    std::string date;
    if (maximus_) {
      while (IsFreeDownloadMark(FirstWord(rest).word)) rest = FirstWord(rest).rest;
      // Manual dating: "size date" or "date size" before the description.
      for (int field = 0; field < 2; ++field) {
        // Each pass takes one field in either order, and neither twice: in "31744 03-15-95 A game"
        // the passes take size and date and leave "A game", while a second number in a row ends
        // the loop.
        const Split word = FirstWord(rest);
        if (size.empty() && IsByteCount(word.word)) {
          size = ListingSize(word.word);
        } else if (date.empty() && ListingDate(word.word)) {
          date = *ListingDate(word.word);
        } else {
          break;
        }
        rest = word.rest;
      }
      // True when just one of the two was found. In "2 player game" the "2" passes for a size, but
      // no date follows.
      if (size.empty() != date.empty()) {
        // A number alone begins the description.
        size.clear();
        date.clear();
        // The loop has moved `rest` past the lone field, so the description is taken again from
        // behind the name and the marks are skipped once more.
        rest = name.rest;
        while (IsFreeDownloadMark(FirstWord(rest).word)) rest = FirstWord(rest).rest;
      }
    }
    out.push_back(EntryLine(name.word, size, date, rest));
  }

 private:
  bool maximus_;
  std::optional<std::size_t> indent_;
};

// The first line that shows one of the three signs decides; empty and indented lines are passed
// over.
std::optional<std::string> RecogniseMaximus(const FirstLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const Split name = FirstWord(line);
    if (line.empty() || IsBlank(line.front())) continue;
    const std::string where = "line " + std::to_string(i + 1);
    if (line.front() == '-') return where + " is a comment that begins with \"-\" (Maximus's FILES.BBS)";
    if (IsFreeDownloadMark(FirstWord(name.rest).word)) {
      return where + " marks a free download with " + std::string(FirstWord(name.rest).word) + " (Maximus's FILES.BBS)";
    }
    const Split first = FirstWord(name.rest);
    // Narrower than OneLine::Read: the size must come first and exactly one blank must follow it,
    // so a list that pads its columns with more blanks is not claimed here.
    if (IsByteCount(first.word) && ListingDate(FirstWord(first.rest).word) &&
        name.rest.substr(first.word.size()).starts_with(" ") &&
        !name.rest.substr(first.word.size()).starts_with("  ")) {
      return where + " gives a size and a date before the description (Maximus's FILES.BBS, manual dating)";
    }
  }
  return std::nullopt;
}

// A single indented line or long first word refuses the whole input. Empty lines are ignored but
// do not count as entries, so input with nothing else is not recognised.
std::optional<std::string> RecogniseClassic(const FirstLines& lines) {
  std::size_t entries = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (IsBlank(line.front()) || FirstWord(line).word.size() > 12) return std::nullopt;
    ++entries;
  }
  if (entries == 0) return std::nullopt;
  return std::string("every line is a name of at most 12 characters and its description (a classic FILES.BBS)");
}

}  // namespace

DialectInfo MaximusFilesBbs() {
  return {"maximus",
          "Maximus: FILES.BBS, one line a file",
          "indent",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<OneLine>(o, true); },
          RecogniseMaximus,
          true};
}

// Shares the reader with Maximus but passes false, so everything after the name is description,
// even a leading number or "/b".
DialectInfo ClassicFilesBbs() {
  return {"files-bbs",
          "the classic FILES.BBS: name, blanks, description",
          "indent",
          false,
          [](const LayoutOptions& o) -> std::unique_ptr<Dialect> { return std::make_unique<OneLine>(o, false); },
          RecogniseClassic,
          true};
}

}  // namespace lumbrix::list
