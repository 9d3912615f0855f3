// The facts lumbrix-check gathers about a board's directory, before they
// are written out as text or as JSON.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_state.h"

namespace lumbrix::check {

// How much a finding matters to the spotlight.
enum class Severity {
  kNote,     // worth knowing; every run still works
  kWarning,  // not what the sysop meant, or some draws fail
  kFault,    // every run fails
};

// A line of a file set against the line it should be, for a finding that
// shows the two one under the other.
struct LineComparison {
  std::string read;      // the bytes read
  std::string expected;  // the bytes that belong there
  std::size_t at = 0;    // the first byte that differs (from 0)
};

// One finding: a sentence in plain ASCII, no line breaks, and for some the
// line read with the line expected.
struct Finding {
  Severity severity = Severity::kNote;
  std::string text;
  std::optional<LineComparison> compared = std::nullopt;
};

// One value of lumbrix.cfg as the run reads it.
struct ConfigValue {
  int line = 0;      // 1 to 7: the value's place in the file
  std::string name;  // IdentLine, DirNumber, ...
  bool number = false;
  std::string text;  // a text value's bytes
  float value = 0;   // a number value
};

struct ConfigFacts {
  PathFacts host;                         // where lumbrix.cfg was looked for
  std::vector<ConfigValue> values;        // the values read, in order
  std::optional<SpotlightConfig> config;  // all seven, identification passed
  std::vector<Finding> findings;
};

// The line ends in a file's bytes before any end-of-file mark.
struct LineEnds {
  std::size_t cr_lf = 0;      // a carriage return and a line feed
  std::size_t cr_alone = 0;   // a carriage return alone
  std::size_t lf_alone = 0;   // a line feed with no carriage return before it
  bool unended_last = false;  // the data ends inside a line
};

// A byte 26 in a listing: it ends the data, the lines after it are never read.
struct EndMark {
  std::size_t offset = 0;        // bytes before the mark
  std::size_t line = 0;          // the line it stands in (counted as the run counts)
  std::size_t hidden_lines = 0;  // lines of text after it
};

struct ListingFacts {
  std::string path;  // as written in lumbrix.cfg
  PathFacts host;
  bool opened = false;         // the count opened it
  bool counted = false;        // the count reached the end of the data
  std::size_t lines_read = 0;  // lines the count read
  float line_count = 0;        // LineCount, which stops at 16,777,216
  LineEnds ends;
  std::optional<EndMark> mark;
  std::vector<Finding> findings;
};

struct BulletinFacts {
  std::string path;  // as written in lumbrix.cfg
  PathFacts host;
  std::vector<Finding> findings;
  std::string outcome;  // what every run does with it, when no finding stops it; plain ASCII
};

// A listing line named in the report.
struct ListedLine {
  std::size_t line = 0;
  std::string text;
  std::size_t draws = 0;  // the draws that write this entry
};

// Every possible draw of one run, followed on the listing.
struct DrawFacts {
  std::size_t total = 0;                      // the possible draws
  std::size_t first = 1, last = 1;            // their line numbers
  std::size_t entry = 0;                      // an entry written, with the credit line
  std::size_t blank_or_rule = 0;              // of those: a blank or rule line written as the entry
  std::size_t header_only = 0;                // the walk found the end at its top: the header alone
  std::size_t past_end_in_skip = 0;           // recovery: the data ended inside the skip
  std::size_t past_end_at_candidate = 0;      // recovery: the skip ended at the very end
  std::size_t past_end_in_copy = 0;           // recovery: the entry's copy read past the end
  std::size_t beyond_count = 0;               // walks past line 16,777,216, not followed
  std::vector<std::size_t> failing;           // the first few draws that give no entry
  std::size_t file_entries = 0;               // entry lines that are not blank or rule lines
  std::size_t unreachable = 0;                // of those: written by no draw
  std::vector<ListedLine> unreachable_lines;  // the first few of them
  std::vector<ListedLine> most_likely;        // the entries written most often
  std::size_t control_lines = 0;              // lines a draw writes into the bulletin that hold a control code
  std::vector<ListedLine> control_listed;     // the first few of them
  std::vector<Finding> findings;              // on how the draws spread, and on the draw itself

  std::size_t past_end() const { return past_end_in_skip + past_end_at_candidate + past_end_in_copy; }
};

struct CheckReport {
  std::string directory;  // where the check ran
  ConfigFacts config;
  std::optional<ListingFacts> listing;
  std::optional<BulletinFacts> bulletin;
  std::optional<DrawFacts> draws;
  int status = 2;  // 0: every run succeeds; 1: some draws fail; 2: every run fails
  std::string verdict;
};

}  // namespace lumbrix::check
