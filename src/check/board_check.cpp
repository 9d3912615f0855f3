/*
 * Gathers the facts about a board's directory in the order they depend on each other, then turns
 * them into one exit status and one sentence. CheckBoard looks at the listing and the bulletin
 * only when the configuration came out whole, and follows the draws only when the listing could be
 * counted, so an empty optional in the report means that its step was not reached. Judge runs
 * last, because it weighs the findings of the earlier steps against each other; it changes nothing
 * but the status and the verdict.
 */
#include "check/board_check.h"

#include <algorithm>
#include <cmath>

#include "check/bulletin_check.h"
#include "check/config_check.h"
#include "check/control_codes.h"
#include "check/draw_balance.h"
#include "check/draw_simulation.h"
#include "check/listing_check.h"
#include "check/path_kinds.h"

namespace lumbrix::check {
namespace {

// Notes and warnings do not count, and an empty list has no fault.
bool HasFault(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::kFault; });
}

// Rounding must not turn a few into none or nearly all into all: 1 of 300 rounds to 0 and gives
// "<1%", 299 of 300 rounds to 100 and gives ">99%". A whole of zero gives "0%" instead of a
// division by zero.
std::string Percent(std::size_t part, std::size_t whole) {
  if (whole == 0) return "0%";
  const double share = 100.0 * static_cast<double>(part) / static_cast<double>(whole);
  const long rounded = std::lround(share);
  if (rounded == 0 && part > 0) return "<1%";
  if (rounded == 100 && part < whole) return ">99%";
  return std::to_string(rounded) + "%";
}

// Puts the texts of the listed lines in, with one more read of the listing.
void NameListedLines(FileSystem& files, const std::string& path, DrawFacts& draws) {
  // One line can stand in several of the three lists, so the numbers are sorted and made unique
  // before the read: 9, 4 and 9 become 4 and 9. The binary search in text_of needs that order too.
  std::vector<std::size_t> wanted;
  for (const ListedLine& l : draws.unreachable_lines) wanted.push_back(l.line);
  for (const ListedLine& l : draws.most_likely) wanted.push_back(l.line);
  for (const ListedLine& l : draws.control_listed) wanted.push_back(l.line);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  const std::vector<std::string> texts = ReadListedLines(files, path, wanted);
  auto text_of = [&](std::size_t line) {
    return texts[static_cast<std::size_t>(std::lower_bound(wanted.begin(), wanted.end(), line) - wanted.begin())];
  };
  for (ListedLine& l : draws.unreachable_lines) l.text = text_of(l.line);
  for (ListedLine& l : draws.most_likely) l.text = text_of(l.line);
  for (ListedLine& l : draws.control_listed) l.text = text_of(l.line);
}

// The warning for entries whose control codes every caller receives,
// naming the first line and its first control code.
void WarnOfControlCodes(const DrawFacts& draws, ListingFacts& listing) {
  // Also guards front() below, which needs at least one listed line whenever the count is not
  // zero.
  if (draws.control_lines == 0) return;
  const ListedLine& first = draws.control_listed.front();
  const auto code = std::find_if(first.text.begin(), first.text.end(),
                                 [](char c) { return IsControlCode(static_cast<unsigned char>(c)); });
  std::string where = "in line " + std::to_string(first.line);
  // The name goes in front of "in line N"; if the text shows no control code, the line is named
  // without one.
  if (code != first.text.end()) where.insert(0, ControlCodeName(static_cast<unsigned char>(*code)) + " ");
  const bool one = draws.control_lines == 1;
  // A warning does not trip HasFault, so Judge takes the control codes into its verdict from
  // control_lines instead.
  listing.findings.push_back(
      {Severity::kWarning,
       std::to_string(draws.control_lines) + (one ? " line" : " lines") + " that draws write into the bulletin " +
           (one ? "holds" : "hold") + " control codes that callers' terminals act on, the first " + where +
           ": the bulletin copies entries as they stand, and every caller who reads it receives them."});
}

// Why no run can use the listing, for the verdict.
std::string ListingFailure(const ListingFacts& listing, const std::optional<DrawFacts>& draws) {
  // The tests run from the earliest obstacle to the latest. Past the third one the listing was
  // counted and holds no line or a single one, which is what the rest of the text explains.
  if (!listing.opened) return "the listing cannot be opened";
  if (!listing.counted) return "the listing cannot be counted";
  if (listing.lines_read > 1) return "the listing cannot be used";
  const LineEnds& ends = listing.ends;
  std::string text = "the listing has no line to walk to (";
  if (listing.lines_read == 0) {
    // Asks for line feeds and not one carriage return: 40 line feeds alone give this text, while a
    // single carriage return among them leads to the plain wording below.
    text += "it holds none)";
  } else if (ends.lf_alone > 0 && ends.cr_lf + ends.cr_alone == 0) {
    text += "lumbrix reads it as a single line: its lines end with a line feed alone)";
  } else {
    text += "it holds a single line)";
  }
  // The consequence is added only when all draws share it; with no draws followed, or with mixed
  // ends, the text stops at the cause.
  if (draws && draws->header_only == draws->total) return text + ", so the bulletin keeps its header alone";
  if (draws && draws->past_end() == draws->total) return text + ", so every run goes into recovery";
  return text;
}

void Judge(CheckReport& report) {
  auto fails = [&](const std::string& part) {
    report.status = kEveryRunFails;
    report.verdict = "Every run fails: " + part + ".";
  };
  // A file the check leaves unread may give a spotlight or not.
  auto unread = [&](const char* part, const PathFacts& host) {
    report.status = kSomeDrawsFail;
    report.verdict = std::string("What a run draws cannot be told: ") + part + " is " + KindText(host) +
                     ", which lumbrix-check does not read.";
  };
  // The first test that matches gives the verdict, so the order ranks the causes. A fault in the
  // listing or the bulletin comes before an unread listing, because a bulletin that cannot be
  // written fails every run whatever the listing holds. The test for missing draws must come
  // before they are dereferenced.
  if (HasFault(report.config.findings)) return fails("lumbrix.cfg is not right");
  if (LeftUnread(report.config.host)) return unread("lumbrix.cfg", report.config.host);
  if (!report.config.config) return fails("lumbrix.cfg is not right");
  if (report.listing && HasFault(report.listing->findings)) return fails(ListingFailure(*report.listing, report.draws));
  if (report.bulletin && HasFault(report.bulletin->findings)) return fails("the bulletin cannot be written");
  if (report.listing && LeftUnread(report.listing->host)) return unread("the listing", report.listing->host);
  if (!report.draws) return fails("the listing cannot be counted");
  const DrawFacts& d = *report.draws;
  if (d.entry == 0) return fails("no draw leads to an entry");
  // Everything that wrote no entry counts as failing, whatever the reason: 150 entries in 200
  // draws leave 50, reported as "50 of 200 draws (25%)".
  const std::size_t failing = d.total - d.entry;
  const std::string control_codes = d.control_lines == 0
                                        ? std::string{}
                                        : std::to_string(d.control_lines) +
                                              (d.control_lines == 1 ? " line written holds" : " lines written hold") +
                                              " control codes that reach every caller's terminal";
  const DrawBalance balance = BalanceOf(d);
  std::vector<std::string> but;  // what is amiss though every draw writes an entry
  if (!control_codes.empty()) but.push_back(control_codes);
  if (balance.favours_few()) but.push_back(FavouredText(balance));
  if (failing == 0 && but.empty()) {
    report.status = kEveryRunSucceeds;
    report.verdict = "Every draw writes an entry: every run gives a spotlight.";
    return;
  }
  // Holds also when no draw fails but something in `but` is amiss, so status 1 does not by itself
  // mean that a draw goes without its entry.
  report.status = kSomeDrawsFail;
  if (failing == 0) {
    // `but` holds two texts at most, so front and back cover it; a third kind of remark would need
    // a loop here.
    report.verdict = "Every draw writes an entry, but " + but.front();
    if (but.size() > 1) report.verdict += ", and " + but.back();
    report.verdict += ".";
    return;
  }
  report.verdict = std::to_string(failing) + " of " + std::to_string(d.total) + " draws (" + Percent(failing, d.total) +
                   ") give no spotlight";
  if (d.past_end() > 0) {
    report.verdict += "; " + std::to_string(d.past_end()) +
                      " go into recovery and draw again only if standard "
                      "input gives a key";
  }
  if (d.header_only > 0) report.verdict += "; " + std::to_string(d.header_only) + " leave the header alone";
  for (const std::string& amiss : but) report.verdict += "; " + amiss;
  report.verdict += ".";
}

}  // namespace

// Gives callers outside this file the same rounding as the verdict, so that the two cannot
// disagree.
std::string SharePercent(std::size_t part, std::size_t whole) { return Percent(part, whole); }

CheckReport CheckBoard(FileSystem& files, PathInspector& paths) {
  CheckReport report;
  report.directory = paths.CurrentDirectory();
  report.config = CheckConfig(files, paths);
  if (report.config.config) {
    const SpotlightConfig& config = *report.config.config;
    ListingTable table;
    report.listing = CheckListing(files, paths, config.ListingPath, table);
    // Stays empty unless the listing is a regular file, and CheckBulletin then skips its
    // comparison of the two paths.
    const std::string listing_host =
        report.listing->host.kind == PathKind::kFile ? report.listing->host.host_path : std::string{};
    report.bulletin = CheckBulletin(paths, config.BulletinPath, listing_host);
    if (report.listing->counted) {
      report.draws = FollowEveryDraw(table, report.listing->line_count, config.SkipOffset);
      // Must come before the warning, which searches the text of the first listed line for its
      // control code.
      NameListedLines(files, config.ListingPath, *report.draws);
      WarnOfControlCodes(*report.draws, *report.listing);
      AddDrawFindings(table, report.listing->line_count, config.SkipOffset, *report.draws);
    }
  }
  Judge(report);
  return report;
}

}  // namespace lumbrix::check
