/*
 * Holds the one table of layouts and answers from it: the lookup by name, the help text and the
 * detection. RecogniseLayout stops at the first recogniser that answers, so moving a row can
 * change what a list is taken for. The pointers handed out lead into a static table and stay good
 * after the call.
 */
#include "list/dialect_table.h"

#include <algorithm>
#include <vector>

#include "list/dialects.h"
#include "list/line_reader.h"
#include "list/list_error.h"

namespace lumbrix::list {

std::span<const DialectInfo> Dialects() {
  // Headings and marks that only one board writes come first; the layouts
  // that take almost any line come last.
  static const std::vector<DialectInfo> table = {
      EnigmaExport(),
      MysticAllfiles(),
      MysticDownloadList(),
      WwivFilesList(),
      SynchronetNewfiles(),
      EnigmaDescriptIon(),
      SynchronetFilelistDated(),
      SynchronetFilelist(),
      EnigmaFilesBbsDate(),
      EnigmaFilesBbsBracket(),
      EnigmaFilesBbsTabs(),
      LumbrixListing(),
      EnigmaFilesBbsSizeDate(),
      SynchronetAddfiles(),
      DescriptIon(),
      MaximusFilesBbs(),
      MysticImport(),
      ClassicFilesBbs(),
  };
  return table;
}

const DialectInfo* FindDialect(std::string_view name) {
  for (const DialectInfo& dialect : Dialects()) {
    if (dialect.name == name) return &dialect;
  }
  return nullptr;
}

std::string DialectHelp() {
  std::string text = "Layouts for --from (auto, the default, tries them in this order):\n";
  for (const DialectInfo& dialect : Dialects()) {
    std::string line = "  ";
    line += dialect.name;
    // Pads to 28 characters, or by one blank when the name is too long: "  descript-ion" has 14
    // and gets 14 more.
    line.append(line.size() < 28 ? 28 - line.size() : 1, ' ');
    line += dialect.about;
    text += line;
    text += '\n';
    if (!dialect.takes.empty()) {
      text += "                              takes --";
      for (char c : dialect.takes) {
        text += c;
        // The names are parted by a comma and a blank, so each blank is followed by a further
        // option.
        if (c == ' ') text += "--";
      }
      text += '\n';
    }
  }
  return text;
}

std::optional<Recognised> RecogniseLayout(const FirstLines& lines) {
  for (const DialectInfo& dialect : Dialects()) {
    if (auto why = dialect.recognise(lines)) return Recognised{&dialect, std::move(*why)};
  }
  return std::nullopt;
}

std::optional<Recognised> RecogniseStart(const std::function<std::size_t(char*, std::size_t)>& source) {
  constexpr std::size_t kLooked = 64 * 1024;
  std::size_t given = 0;
  LineReader reader([&](char* buffer, std::size_t size) {
    // After 64 KiB the source is not asked again and the reader sees the end of the input, so a
    // line cut there still counts.
    const std::size_t got = given < kLooked ? source(buffer, std::min(size, kLooked - given)) : 0;
    given += got;
    return got;
  });
  FirstLines lines;
  try {
    for (InputLine line; lines.size() < kRecognisedLines && reader.Next(line);) lines.push_back(line.text);
  } catch (const ListError&) {
    return std::nullopt;
  }
  return RecogniseLayout(lines);
}

// Compared by name, since LumbrixListing() builds a new value at each call and has no address in
// the table.
bool IsListingLayout(const DialectInfo& dialect) { return dialect.name == LumbrixListing().name; }

}  // namespace lumbrix::list
