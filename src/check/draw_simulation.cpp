#include "check/draw_simulation.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "run/listing.h"
#include "run/walk_rules.h"

namespace lumbrix::check {
namespace {

constexpr std::size_t kListed = 5;      // lines named in each list
constexpr std::uint8_t kCountStep = 8;  // the counter lives above the mark bits
constexpr std::uint8_t kCountFull = 0xF8;

// How often each line is written as the entry: a small counter in the
// line's byte, and a map for the few lines that outgrow it.
class EntryCounts {
 public:
  explicit EntryCounts(ListingTable& table) : marks_(table.marks) {
    for (std::uint8_t& byte : marks_) byte &= kMarkBits;
  }
  void Add(std::size_t line) {
    std::uint8_t& byte = marks_[line - 1];
    if ((byte & kCountFull) != kCountFull) {
      byte = static_cast<std::uint8_t>(byte + kCountStep);
    } else {
      ++more_[line];
    }
  }
  std::size_t Of(std::size_t line) const {
    const std::size_t counted = marks_[line - 1] >> 3;
    if (counted < (kCountFull >> 3)) return counted;
    const auto extra = more_.find(line);
    return counted + (extra == more_.end() ? 0 : extra->second);
  }

 private:
  std::vector<std::uint8_t>& marks_;
  std::unordered_map<std::size_t, std::size_t> more_;
};

// The lines with a control code that some draw writes into the bulletin:
// as its entry, or in an entry's copy, which goes on through the
// continuation lines after it; each with the draws that write it.
void FindWrittenControlCodes(const ListingTable& table, const EntryCounts& counts, DrawFacts& facts) {
  const std::size_t lines = std::min(table.control_codes.size(), table.marks.size());
  std::size_t writes = 0;  // the draws that write the line
  for (std::size_t line = 1; line <= lines; ++line) {
    const bool continues = (table.marks[line - 1] & kContinuation) != 0;
    writes = counts.Of(line) + (continues ? writes : 0);
    if (writes == 0 || !table.control_codes[line - 1]) continue;
    ++facts.control_lines;
    if (facts.control_listed.size() < kListed) facts.control_listed.push_back({line, {}, writes});
  }
}

}  // namespace

namespace {

// The walk itself, kept inline in the loop over every draw.
inline Walk Follow(const ListingTable& table, std::size_t skip) {
  const std::size_t lines = table.lines;
  const std::size_t known = table.marks.size();
  std::size_t taken = 0;  // lines read so far
  for (;;) {
    if (taken == lines) return {WalkOutcome::kHeaderOnly};
    if (skip > lines - taken) return {WalkOutcome::kPastEndInSkip};
    taken += skip;
    if (taken == lines) return {WalkOutcome::kPastEndAtCandidate};
    ++taken;
    if (taken > known) return {WalkOutcome::kBeyondCount};
    if ((table.marks[taken - 1] & kBlankStart) != 0) continue;
    // The copy ends at the first line after the entry without a bar in
    // column 32; with none left, its read runs past the end.
    if (table.last_non_continuation > taken) return {WalkOutcome::kEntry, taken};
    if (lines > known) return {WalkOutcome::kBeyondCount};
    return {WalkOutcome::kPastEndInCopy, taken};
  }
}

}  // namespace

Walk FollowWalk(const ListingTable& table, std::size_t skip) { return Follow(table, skip); }

DrawFacts FollowEveryDraw(ListingTable& table, float line_count, float skip_offset) {
  DrawFacts facts;
  const DrawRange draws = DrawRangeOf(line_count);
  facts.first = draws.first;
  facts.last = draws.last;
  facts.total = facts.last;

  EntryCounts counts(table);
  // A draw's walk depends only on its skip, which grows with the draw:
  // draws that share a skip come one after another and share the walk.
  std::size_t last_skip = 0;
  Walk walk;
  std::array<std::size_t, kWalkOutcomes> ends{};
  for (std::size_t draw = facts.first; draw <= facts.last; ++draw) {
    const std::size_t skip = SkipCount(SkipTarget(static_cast<float>(draw), skip_offset));
    if (draw == facts.first || skip != last_skip) walk = Follow(table, skip);
    last_skip = skip;
    ++ends[static_cast<std::size_t>(walk.outcome)];
    if (walk.outcome == WalkOutcome::kEntry) {
      if ((table.marks[walk.entry_line - 1] & kBlankOrRule) != 0) ++facts.blank_or_rule;
      counts.Add(walk.entry_line);
    } else if (facts.failing.size() < kListed) {
      facts.failing.push_back(draw);
    }
  }
  facts.entry = ends[static_cast<std::size_t>(WalkOutcome::kEntry)];
  facts.header_only = ends[static_cast<std::size_t>(WalkOutcome::kHeaderOnly)];
  facts.past_end_in_skip = ends[static_cast<std::size_t>(WalkOutcome::kPastEndInSkip)];
  facts.past_end_at_candidate = ends[static_cast<std::size_t>(WalkOutcome::kPastEndAtCandidate)];
  facts.past_end_in_copy = ends[static_cast<std::size_t>(WalkOutcome::kPastEndInCopy)];
  facts.beyond_count = ends[static_cast<std::size_t>(WalkOutcome::kBeyondCount)];

  // The entry lines: those a candidate stops at, less blank and rule lines.
  std::vector<ListedLine> top;
  for (std::size_t line = 1; line <= table.marks.size(); ++line) {
    const std::uint8_t byte = table.marks[line - 1];
    const bool entry = (byte & (kBlankStart | kBlankOrRule)) == 0;
    facts.file_entries += entry ? 1 : 0;
    // Most lines settle here on their byte alone: counted, written, and
    // written less often than the fifth of the most often written.
    const std::size_t at_least = byte >> 3;
    const std::size_t bar = top.size() == kListed ? std::min<std::size_t>(top.back().draws, 30) : 0;
    if (at_least > bar || (at_least == 0 && entry)) {
      if (!entry) continue;
      const std::size_t written = counts.Of(line);
      if (written == 0) {
        ++facts.unreachable;
        if (facts.unreachable_lines.size() < kListed) facts.unreachable_lines.push_back({line, {}, 0});
        continue;
      }
      // The most often written, the earlier line first among equals.
      if (top.size() == kListed && written <= top.back().draws) continue;
      auto later = std::find_if(top.begin(), top.end(), [&](const ListedLine& l) { return l.draws < written; });
      top.insert(later, ListedLine{line, {}, written});
      if (top.size() > kListed) top.pop_back();
    }
  }
  facts.most_likely = std::move(top);
  FindWrittenControlCodes(table, counts, facts);
  return facts;
}

}  // namespace lumbrix::check
