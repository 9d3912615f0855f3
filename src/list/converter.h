// One conversion: the input's lines read in a layout and written as the
// run's listing, an entry at a time, with what the summary tells.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "list/dialect.h"
#include "list/line_reader.h"
#include "list/output_target.h"
#include "list/warnings.h"

namespace lumbrix::list {

struct ConvertOptions {
  bool entries_only = false;       // titles, headers, footers and blank lines left out
  bool drop_placeholders = false;  // "No description available" and the like left out
  bool utf8 = false;               // the text is UTF-8, whatever the layout's own
};

// What the summary line tells.
struct Tally {
  std::size_t entries = 0;
  std::size_t lines = 0;    // lines written
  std::size_t wrapped = 0;  // entries with a description line broken to fit
  std::size_t input_bytes = 0;
  std::size_t output_bytes = 0;
  std::size_t unchanged_bytes = 0;  // bytes of input lines written exactly as they were
  std::size_t crlf = 0;
  std::size_t lf = 0;
  std::size_t cr = 0;
  // Bytes taken out plus bytes put in, counted by whole lines.
  std::size_t changed() const { return input_bytes + output_bytes - 2 * unchanged_bytes; }
};

class Converter {
 public:
  Converter(const DialectInfo& dialect, const LayoutOptions& layout, ConvertOptions options, ListingOutput& output,
            Warnings& warnings);

  // Takes the next input line. Throws ListError.
  void Take(const InputLine& line);
  // Takes the end of the input after `lines_read` lines: the last entry is
  // written and the listing put in place. Throws ListError.
  void Finish(std::size_t lines_read);
  const Tally& tally() const { return tally_; }

 private:
  struct Source {
    std::string text;
    bool crlf = false;
  };
  struct Pending {
    ListEntry entry;
    std::size_t line = 0;
    std::size_t bytes = 0;
    bool has_fields = false;
    std::vector<Source> sources;
  };

  void Handle(ReadLine& read, const InputLine& line);
  void AddText(const std::string& text, std::size_t line);
  void FlushEntry();
  void WriteComment(const std::string& text, std::size_t line);
  void WriteLine(const std::string& text);
  void Unfit(const ReadLine& read, const InputLine& line);
  std::string Clean(std::string_view text, std::size_t line);

  const DialectInfo& dialect_;
  std::unique_ptr<Dialect> reader_;
  ConvertOptions options_;
  ListingOutput& output_;
  Warnings& warnings_;
  Tally tally_;
  std::optional<Pending> pending_;
  std::vector<ReadLine> read_;
  const InputLine* current_ = nullptr;
  std::vector<std::string> unfit_;  // unfit lines since the last entry
  std::size_t first_unfit_ = 0;
  std::string last_written_;
  bool verbatim_ = false;  // lines copied as they stand: the listing's own layout
};

}  // namespace lumbrix::list
