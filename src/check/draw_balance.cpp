/*
 * Turns the counts of a finished draw simulation into a judgement of how evenly the entries are
 * chosen, and into the sentences that report it. BalanceOf derives the figures and the two flags
 * that the text builders rely on. AddDrawFindings words the warning from them and, to name a
 * cause, follows every draw again with SkipOffset 0 and compares the two balances. That second
 * pass rewrites the counters in the shared table, while the facts passed in keep their own
 * figures.
 */
#include "check/draw_balance.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "check/board_check.h"
#include "check/draw_simulation.h"
#include "check/visible_bytes.h"
#include "run/walk_rules.h"

namespace lumbrix::check {
namespace {

constexpr std::size_t kNameBytes = 20;  // the most of an entry's first word shown

std::string Figure(std::size_t n) { return std::to_string(n); }

// "line 12 (CALLSTAT.ZIP)": an entry by its line and the first word of its
// text, the file's name in a listing.
std::string EntryName(const ListedLine& entry) {
  // With no blank in the text, all of it is the name; a text that begins with a blank gives an
  // empty name and just the line number. A name of 20 bytes stays whole, and a longer one keeps
  // its first 20 before the dots.
  std::string name = entry.text.substr(0, entry.text.find_first_of(" \t"));
  if (name.size() > kNameBytes) name.replace(kNameBytes, std::string::npos, "...");
  return "line " + Figure(entry.line) + (name.empty() ? "" : " (" + Visible(name) + ")");
}

// "is the spotlight in 200 of the 200 draws that give one (100%)".
std::string ShareText(std::size_t draws, std::size_t spotlights) {
  if (spotlights == 1) return "is the spotlight in the one draw that gives one (100%)";
  return "is the spotlight in " + Figure(draws) + " of the " + Figure(spotlights) + " draws that give one (" +
         SharePercent(draws, spotlights) + ")";
}

std::string WarningText(const DrawFacts& draws, const DrawBalance& b) {
  std::string text = "The draws favour a few entries: ";
  // The list of most likely lines leaves out blank and rule lines, but the count of draws that
  // write a line includes them, so there can be spotlights without a top line. Past this test
  // `most_likely` has a front element.
  if (b.top_line == 0) {
    return text + "none of the " + Figure(b.entries) +
           " entries can be drawn, and every draw that writes a line writes a blank or rule line.";
  }
  if (b.drawable == b.entries) {
    text += b.entries == 1 ? "the one entry can be drawn"
                           : "every one of the " + Figure(b.entries) + " entries can be drawn";
  } else {
    text += (b.few_drawable ? "only " : "") + Figure(b.drawable) + " of the " + Figure(b.entries) +
            " entries can be drawn" + (b.few_drawable ? " at all" : "");
  }
  return text + (b.one_dominates && !b.few_drawable ? ", but " : ", and ") + EntryName(draws.most_likely.front()) +
         " " + ShareText(b.top_draws, b.spotlights) + ".";
}

// The draws, from the first, whose skip comes to no line at all.
std::size_t DrawsSkippingNothing(const DrawFacts& draws, float skip_offset) {
  std::size_t none = 0;
  // Stopping at the first draw that skips something is enough, because the skip grows with the
  // draw. If the draws start at 1, SkipOffset -50 makes draws 1 to 50 come to 0 or less, so the
  // result is 50.
  while (none < draws.total && SkipCount(SkipTarget(static_cast<float>(draws.first + none), skip_offset)) == 0) {
    ++none;
  }
  return none;
}

// How SkipOffset narrows the draws, with the figures of `skip_offset`.
std::string SkipOffsetCause(const DrawFacts& draws, float skip_offset) {
  const std::string offset = NumberShown(skip_offset);
  std::string text =
      "SkipOffset (line 7 of lumbrix.cfg) is the cause: a draw skips as many lines as its number plus SkipOffset";
  if (skip_offset < 0) {
    const std::size_t none = DrawsSkippingNothing(draws, skip_offset);
    text += ", none when that is below 1, so with SkipOffset " + offset + " ";
    if (none == draws.total) {
      return text + "every one of the " + Figure(draws.total) + " draws skips no line and looks at line 1 first";
    }
    return text + "draws " + Figure(draws.first) + " to " + Figure(draws.first + none - 1) + " (" +
           SharePercent(none, draws.total) + ") skip no line and look at line 1 first";
  }
  const std::size_t least = SkipCount(SkipTarget(static_cast<float>(draws.first), skip_offset));
  return text + ", so with SkipOffset " + offset + " every draw skips at least " + Figure(least) +
         (least == 1 ? " line" : " lines") + " and none reaches " +
         (least == 1 ? "line 1" : "lines 1 to " + Figure(least));
}

std::string SpreadWithoutOffset(const DrawBalance& plain) {
  return "With SkipOffset 0, " + Figure(plain.drawable) + " of the " + Figure(plain.entries) +
         " entries can be drawn, and the most drawn is the spotlight in " +
         SharePercent(plain.top_draws, plain.spotlights) + " of the draws that give one.";
}

}  // namespace

DrawBalance BalanceOf(const DrawFacts& draws) {
  DrawBalance b;
  b.entries = draws.file_entries;
  b.drawable = draws.file_entries - draws.unreachable;
  b.spotlights = draws.entry;
  if (!draws.most_likely.empty()) {
    b.top_line = draws.most_likely.front().line;
    b.top_draws = draws.most_likely.front().draws;
  }
  // Without entries or spotlights there is no share to judge, so both flags stay false.
  if (b.entries == 0 || b.spotlights == 0) return b;
  // Multiplying avoids a rounded division: of 50 entries, 4 drawable give 40 and count as few,
  // while 5 give 50 and do not.
  b.few_drawable = b.drawable * kDrawableAtLeast < b.entries;
  b.one_dominates = b.entries >= kEntriesForShare && b.top_draws * 2 > b.spotlights;
  return b;
}

std::string FavouredText(const DrawBalance& b) {
  std::string text =
      "the draws favour a few entries (" + Figure(b.drawable) + " of " + Figure(b.entries) + " can be drawn";
  if (b.top_line > 0) {
    text += "; line " + Figure(b.top_line) + " gets " + SharePercent(b.top_draws, b.spotlights) + " of the spotlights";
  }
  return text + ")";
}

void AddDrawFindings(ListingTable& table, float line_count, float skip_offset, DrawFacts& draws) {
  const DrawBalance balance = BalanceOf(draws);
  if (balance.favours_few()) {
    std::string text = WarningText(draws, balance);
    // SkipOffset is the cause when the same listing without it spreads,
    // or when it has most draws skip nothing and so stop at the top.
    const DrawBalance plain = skip_offset == 0 ? balance : BalanceOf(FollowEveryDraw(table, line_count, 0));
    // A balance with no spotlights also reports that nothing is favoured, so they must be above 0
    // before it counts as spreading. At SkipOffset 0, `plain` is the balance already at hand and
    // no second pass is made.
    const bool spreads_without = skip_offset != 0 && plain.spotlights > 0 && !plain.favours_few();
    const bool to_the_top = skip_offset < 0 && DrawsSkippingNothing(draws, skip_offset) * 2 > draws.total;
    // The second pass changes only the counter bits above the marks, so the blank-start bit can
    // still be read here.
    const std::size_t blank_start = static_cast<std::size_t>(std::count_if(
        table.marks.begin(), table.marks.end(), [](std::uint8_t byte) { return (byte & kBlankStart) != 0; }));
    // Appended piece by piece: GCC 12 mistakes a blank joined to a new
    // string for an overlapping copy in optimised builds.
    if (spreads_without || to_the_top) {
      text.append(" ").append(SkipOffsetCause(draws, skip_offset)).append(".");
      if (spreads_without) text.append(" ").append(SpreadWithoutOffset(plain));
    } else if (blank_start * 2 > table.marks.size()) {
      text.append(" ").append(Figure(blank_start));
      text.append(" of the " + Figure(table.marks.size()) +
                  " lines begin with a blank, and a draw that looks at one skips as many lines again, passing over "
                  "the entries in between.");
    }
    draws.findings.push_back({Severity::kWarning, text});
  }
  // Separate from the warning: the start time matters only when there is more than one draw to
  // choose from and some draw writes a line.
  if (draws.total > 1 && draws.entry > 0) {
#if defined(_WIN32)
    constexpr std::string_view kDelays = "the Task Scheduler: a random delay in the trigger; SPOTLITE.BAT waits one";
#else
    constexpr std::string_view kDelays = "cron: sleep $(shuf -i 0-59 -n 1); a systemd timer: RandomizedDelaySec=60";
#endif
    std::string note =
        "The draw follows the time of day alone: runs started at the same hundredth of a second draw the same "
        "line, so a scheduler that starts the run at an exact second every night should add a small random "
        "delay (";
    note += kDelays;
    note += ").";
    draws.findings.push_back({Severity::kNote, std::move(note)});
  }
}

}  // namespace lumbrix::check
