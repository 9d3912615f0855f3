/*
 * Turns the facts of a finished check into the report a person reads, section by section, with the
 * verdict last. ReportText() hands one Page to the section writers in turn; they choose the words
 * and the Page collects the text. Rows that must stay on one line go through Line(), which cuts
 * them at 80 columns, and prose goes through Wrapped(), which breaks it. Both guard their text, so
 * a new section should write through them and not build output of its own. No result is decided
 * here: counts, findings and verdict arrive ready in the CheckReport.
 */
#include "check/report_text.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "check/board_check.h"
#include "check/visible_bytes.h"
#include "version.h"

namespace lumbrix::check {
namespace {

// `text` with any control byte left in it named, as Visible() names it:
// the report goes to a terminal, and no file of the board may drive it.
// The UTF-8 glyphs of listing lines stay.
std::string Guarded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Names such as <TAB> are printable themselves, so text that VisibleQuoted() has already
    // treated passes through unchanged.
    if (IsShownAsItself(byte) || byte >= 128) {
      out += c;
    } else {
      AppendByteName(byte, out);
    }
  }
  return out;
}

// Every line of the report goes through Guarded().
class Page {
 public:
  void Line(const std::string& text = {}) { out_ += Clipped(Guarded(text), kReportWidth) + "\n"; }

  // `text` in lines of at most 80 columns, the first starting with `first`
  // and the rest indented as deep. Words longer than a line are cut.
  void Wrapped(const std::string& raw_first, const std::string& raw_text) {
    // Guarding comes before measuring, since a control byte grows when it is named: a tab takes
    // the five columns of <TAB>.
    const std::string first = Guarded(raw_first);
    const std::string text = Guarded(raw_text);
    const std::string indent(Columns(first), ' ');
    std::string line = first;
    // `used` is the width of `line` in columns and `empty` tells that no word stands in it yet;
    // Flush() resets all three together.
    std::size_t used = Columns(first);
    bool empty = true;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(start, end - start);
      start = end + 1;
      // A run of blanks gives empty words and shrinks to one blank, so blanks that matter belong
      // in the first argument or in a Line().
      if (word.empty()) continue;
      // A word wider than the room is cut into pieces, each ending its line, and the rest goes on
      // as an ordinary word. With an indent of 11 the room is 69 columns, so a piece is 66
      // characters, what Clipped() keeps before its three dots. The indent must leave at least 4
      // columns, or a piece would be empty and the loop would not end.
      while (Columns(word) > kReportWidth - indent.size()) {
        if (!empty) Flush(line, used, indent, empty);
        const std::string head = Clipped(word, kReportWidth - indent.size());
        // Cut by columns: the head without its dots, then the rest.
        std::size_t cut = head.size() - 3;
        line += word.substr(0, cut);
        word = word.substr(cut);
        used = kReportWidth;
        empty = false;
        Flush(line, used, indent, empty);
      }
      // The 1 is the blank before the word: after 70 columns a word of 9 still fits, and one of 10
      // starts a new line.
      if (!empty && used + 1 + Columns(word) > kReportWidth) Flush(line, used, indent, empty);
      if (!empty) {
        line += ' ';
        ++used;
      }
      line += word;
      used += Columns(word);
      empty = false;
    }
    // Flush() writes only the lines before the last. With an empty text, a label such as "Verdict:
    // " is still written, but a first part of blanks alone gives no line.
    if (!empty || line != indent) out_ += line + "\n";
  }

  // Moves the text out, so this is the last call on a Page.
  std::string Take() { return std::move(out_); }

 private:
  void Flush(std::string& line, std::size_t& used, const std::string& indent, bool& empty) {
    out_ += line + "\n";
    line = indent;
    used = indent.size();
    empty = true;
  }

  std::string out_;
};

// A severity without a case of its own is marked like a note.
const char* Mark(Severity severity) {
  switch (severity) {
    case Severity::kFault: return "  ! ";
    case Severity::kWarning: return "  * ";
    case Severity::kNote: return "  - ";
  }
  return "  - ";
}

// The line read over the line expected, with a caret under the first
// byte that differs where it fits.
void Comparison(Page& page, const LineComparison& c) {
  const std::string read = "      read      ";
  page.Line(read + VisibleQuoted(c.read));
  page.Line("      expected  " + VisibleQuoted(c.expected));
  // Measured on the shown form, where a byte may take several columns. With `at` 3 and "abc"
  // before it, the quoted prefix is 5 columns; less its closing quote, 16 + 5 - 1 puts the caret
  // in column 20, counted from 0, under the fourth byte.
  const std::size_t caret = read.size() + Columns(VisibleQuoted(c.read.substr(0, c.at))) - 1;
  // Column 76 is the last one Line() keeps when it ends a long line in dots, so the caret never
  // points at a dot.
  if (caret + 4 <= kReportWidth) page.Line(std::string(caret, ' ') + "^");
}

void Findings(Page& page, const std::vector<Finding>& findings) {
  for (const Finding& f : findings) {
    page.Wrapped(Mark(f.severity), f.text);
    if (f.compared) Comparison(page, *f.compared);
  }
}

// Pads by columns and not by bytes, so that glyphs of several bytes still line up. A longer text
// stays whole and pushes the rest of its row to the right.
std::string Padded(std::string text, std::size_t width) {
  while (Columns(text) < width) text += ' ';
  return text;
}

// Aligned to the right. The width is compared before the subtraction, which is unsigned and would
// wrap for a longer number.
std::string Count(std::size_t n, std::size_t width) {
  std::string text = std::to_string(n);
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

void HostPath(Page& page, const PathFacts& host) {
  if (!host.host_path.empty()) page.Wrapped("  host path  ", Visible(host.host_path));
}

void ConfigSection(Page& page, const ConfigFacts& config) {
  page.Wrapped("lumbrix.cfg  ", config.host.host_path.empty() ? "lumbrix.cfg" : Visible(config.host.host_path));
  for (const ConfigValue& v : config.values) {
    const std::string label = "  " + std::to_string(v.line) + " " + Padded(v.name, 14);
    if (v.number) {
      page.Line(label + NumberShown(v.value));
      continue;
    }
    std::string shown = VisibleQuoted(v.text);
    const std::size_t room = kReportWidth - Columns(label);
    if (Columns(shown) > room) {
      // The byte count is given its room before the value is cut, or Line() would cut the count
      // off instead. With a label of 18 columns the room is 62; " (120 bytes)" takes 12 of them,
      // which leaves 50 for the value and its dots.
      const std::string bytes = " (" + std::to_string(v.text.size()) + " bytes)";
      shown = Clipped(shown, room - bytes.size());
      shown += bytes;
    }
    page.Line(label + shown);
  }
  Findings(page, config.findings);
}

// "3 CR LF, 1 LF alone": each count that is not 0 with what it counts.
std::string CountList(std::initializer_list<std::pair<std::size_t, const char*>> counts) {
  std::string text;
  for (const auto& [n, what] : counts) {
    if (n == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + what;
  }
  return text;
}

std::string LineEndsText(const ListingFacts& listing) {
  const LineEnds& e = listing.ends;
  std::string text = CountList({{e.cr_lf, "CR LF"}, {e.cr_alone, "CR alone"}, {e.lf_alone, "LF alone"}});
  // The missing last line end is told apart from the counts: a single line without one reads
  // "none; the last line has no line end".
  if (text.empty()) text = "none";
  const int kinds = (e.cr_lf > 0) + (e.cr_alone > 0) + (e.lf_alone > 0);
  if (kinds > 1) text += " (mixed)";
  if (e.unended_last) text += "; the last line has no line end";
  return text;
}

void ListingSection(Page& page, const ListingFacts& listing) {
  page.Line();
  page.Wrapped("Listing  ", VisibleQuoted(listing.path));
  HostPath(page, listing.host);
  // Without this test an uncounted listing would show its counts as if they had been measured; its
  // findings follow either way.
  if (listing.counted) {
    std::string lines = std::to_string(listing.lines_read) + (listing.lines_read == 1 ? " line" : " lines");
    page.Wrapped("  ", lines + " counted (LineCount " + NumberShown(listing.line_count) + ")");
    page.Wrapped("  line ends  ", LineEndsText(listing));
  }
  Findings(page, listing.findings);
}

void BulletinSection(Page& page, const BulletinFacts& bulletin) {
  page.Line();
  page.Wrapped("Bulletin  ", VisibleQuoted(bulletin.path));
  HostPath(page, bulletin.host);
  if (!bulletin.outcome.empty()) page.Wrapped("  ", bulletin.outcome);
  Findings(page, bulletin.findings);
}

std::string LineLabel(const ListedLine& l) { return "line " + std::to_string(l.line); }

// Columns for the longest "line N" label of the lists, and a blank after it.
std::size_t LabelWidth(const DrawFacts& d) {
  std::size_t widest = 0;
  for (const ListedLine& l : d.unreachable_lines) widest = std::max(widest, LineLabel(l).size());
  for (const ListedLine& l : d.most_likely) widest = std::max(widest, LineLabel(l).size());
  for (const ListedLine& l : d.control_listed) widest = std::max(widest, LineLabel(l).size());
  return std::max<std::size_t>(widest + 1, 11);
}

void DrawsSection(Page& page, const DrawFacts& d, float skip_offset) {
  page.Line();
  const std::string lines = d.first == d.last ? "line " + std::to_string(d.first)
                                              : "lines " + std::to_string(d.first) + " to " + std::to_string(d.last);
  page.Wrapped("Draws  ",
               std::to_string(d.total) + " possible (" + lines + ", SkipOffset " + NumberShown(skip_offset) + ")");
  // Six columns hold counts up to 999999; a total of seven digits widens all the rows alike.
  const std::size_t count_width = std::max<std::size_t>(6, std::to_string(d.total).size());
  const std::size_t label_width = LabelWidth(d);
  auto row = [&](std::size_t n, const std::string& what) {
    page.Line(Count(n, count_width) + " " + Padded(SharePercent(n, d.total), 5) + " " + what);
  };
  row(d.entry, "write an entry and the credit line");
  // These draws are already counted in the row above, so the rows are not meant to add up to the
  // total.
  if (d.blank_or_rule > 0) row(d.blank_or_rule, "  of them a blank or rule line");
  row(d.past_end(), "walk past the end: recovery, then a new draw");
  if (d.past_end() > 0) {
    const std::string where = CountList({{d.past_end_in_skip, "in the skip"},
                                         {d.past_end_at_candidate, "at the candidate line"},
                                         {d.past_end_in_copy, "while copying the entry"}});
    // Wrapped() drops the blanks at the start of the second argument; the indent comes from the
    // first alone.
    page.Wrapped("               ", "  (" + where + ")");
  }
  row(d.header_only, "meet the end at the walk's top: the header alone");
  if (d.beyond_count > 0) row(d.beyond_count, "walk past line 16,777,216: not followed");
  if (!d.failing.empty()) {
    std::string list;
    for (std::size_t draw : d.failing) list += (list.empty() ? "" : ", ") + std::to_string(draw);
    // The list may hold fewer draws than failed. With 100 draws, 90 of them giving an entry and 8
    // listed, 10 is more than 8 and the dots follow.
    if (d.total - d.entry > d.failing.size()) list += ", ...";
    page.Wrapped("  draws that give no entry: ", list);
  }
  if (d.file_entries == 0) {
    page.Wrapped("  ", "The listing holds no entry line.");
  } else if (d.unreachable == 0) {
    page.Wrapped("  ", d.file_entries == 1
                           ? std::string("The one entry can be drawn.")
                           : "Every one of the " + std::to_string(d.file_entries) + " entries can be drawn.");
  } else {
    // One unreachable entry of twelve reads "1 of the 12 entries is written by no draw:", and a
    // listing's only entry is not counted out.
    std::string which = d.file_entries == 1
                            ? "The one entry is"
                            : std::to_string(d.unreachable) + " of the " + std::to_string(d.file_entries) +
                                  (d.unreachable == 1 ? " entries is" : " entries are");
    page.Wrapped("  ", which + " written by no draw:");
    for (const ListedLine& l : d.unreachable_lines) {
      page.Line("    " + Padded(LineLabel(l), label_width) + ListingText(l.text));
    }
    if (d.unreachable > d.unreachable_lines.size()) page.Line("    ...");
  }
  if (!d.most_likely.empty()) {
    page.Line("  Most likely to be picked:");
    for (const ListedLine& l : d.most_likely) {
      page.Line("    " + Padded(SharePercent(l.draws, d.total), 5) + Padded(LineLabel(l), label_width) +
                ListingText(l.text));
    }
  }
  if (d.control_lines > 0) {
    page.Wrapped("  ", std::to_string(d.control_lines) +
                           (d.control_lines == 1 ? " line written holds" : " lines written hold") + " control codes:");
    for (const ListedLine& l : d.control_listed) {
      page.Line("    " + Padded(LineLabel(l), label_width) + ListingText(l.text));
    }
    if (d.control_lines > d.control_listed.size()) page.Line("    ...");
  }
  Findings(page, d.findings);
}

}  // namespace

std::string ReportText(const CheckReport& report) {
  Page page;
  page.Wrapped("lumbrix-check " + std::string(lumbrix::kVersion) + " in ", Visible(report.directory));
  // The later sections each begin with their own blank line, so one that is left out leaves no
  // gap.
  page.Line();
  ConfigSection(page, report.config);
  if (report.listing) ListingSection(page, *report.listing);
  if (report.bulletin) BulletinSection(page, *report.bulletin);
  if (report.draws) DrawsSection(page, *report.draws, report.config.config ? report.config.config->SkipOffset : 0.0f);
  page.Line();
  page.Wrapped("Verdict: ", report.verdict);
  return page.Take();
}

}  // namespace lumbrix::check
