// Every width of the line searches gives what the one-byte search gives:
// the skip over whole chunks of plain lines, the search for the byte a line
// read stops at and the count of line ends, with the bytes that matter put
// where chunks, blocks and steps meet.
#include "textio/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "support/test_random.h"

namespace lumbrix {
namespace {

using testing::Random;

// Plain CR LF lines of 1 to 120 bytes, about `size` bytes in all.
std::string PlainLines(Random& random, std::size_t size) {
  std::string lines;
  while (lines.size() < size) lines += std::string(1 + random.Below(120), 'a') + "\r\n";
  return lines;
}

void ExpectEverySkipAgrees(const std::string& data, std::size_t most, const std::string& what) {
  std::size_t expected_lines = 0;
  const std::size_t expected = SkipPlainLines(LineSearch::kBytes, data, most, expected_lines);
  for (LineSearch search : LineSearches()) {
    std::size_t lines = 0;
    EXPECT_EQ(SkipPlainLines(search, data, most, lines), expected) << what << ", search " << static_cast<int>(search);
    EXPECT_EQ(lines, expected_lines) << what << ", search " << static_cast<int>(search);
  }
}

// A byte that a plain count would get wrong, at every place around the
// seams of the 64-byte blocks and the 2 KiB chunks of several chunks of
// plain lines: the wide skips stop where the one-byte skip stops.
TEST(LineScan, OddBytesAtTheSeamsOfChunks) {
  Random random(2048);
  const std::string plain = PlainLines(random, 9000);
  const std::string odd_bytes[] = {"\n", "\x1a", "\r\x1a", "\n\r", std::string(1, '\0')};
  for (const std::string& odd : odd_bytes) {
    for (std::size_t seam :
         {std::size_t{0}, std::size_t{64}, std::size_t{2048}, std::size_t{4096}, std::size_t{6144}}) {
      for (std::size_t at = seam >= 3 ? seam - 3 : 0; at <= seam + 3; ++at) {
        std::string data = plain;
        data.replace(at, odd.size(), odd);
        for (std::size_t most : {std::size_t{1}, std::size_t{40}, std::size_t{70}, data.size()}) {
          ExpectEverySkipAgrees(data, most, "\"" + odd + "\" at " + std::to_string(at));
        }
      }
    }
  }
}

// Long runs without a line end stop the chunks too: the block skip then
// holds lines to the value limit.
TEST(LineScan, LongLinesAmongChunks) {
  Random random(32766);
  for (std::size_t length : {std::size_t{2047}, std::size_t{4100}, kMaxReadValue - 1, kMaxReadValue, kMaxReadValue + 1,
                             kMaxReadValue + 70}) {
    for (std::size_t before : {std::size_t{0}, std::size_t{1000}, std::size_t{2040}}) {
      const std::string data =
          PlainLines(random, before) + std::string(length, 'b') + "\r\n" + PlainLines(random, 5000);
      ExpectEverySkipAgrees(data, data.size(), "a line of " + std::to_string(length) + " bytes");
    }
  }
}

// Plain data with a few odd bytes anywhere, cut at any length.
TEST(LineScan, RandomDataAgrees) {
  Random random(1996);
  for (int sample = 0; sample < 300; ++sample) {
    std::string data = PlainLines(random, 1 + random.Below(12000));
    for (std::uint32_t odd = random.Below(4); odd > 0; --odd) {
      data[random.Below(static_cast<std::uint32_t>(data.size()))] = "\n\r\x1a\0"[random.Below(4)];
    }
    data.resize(random.Below(static_cast<std::uint32_t>(data.size()) + 1));
    const std::size_t most = sample % 4 == 0 ? 1 + random.Below(300) : data.size();
    ExpectEverySkipAgrees(data, most, "sample " + std::to_string(sample));
  }
}

// The search a line read makes finds the first carriage return, line feed,
// byte 0 or end-of-file mark, from any start to any end.
TEST(LineScan, EveryLineStopSearchAgrees) {
  Random random(13);
  for (int sample = 0; sample < 200; ++sample) {
    std::string data(1 + random.Below(300), 'z');
    for (std::uint32_t stops = random.Below(4); stops > 0; --stops) {
      data[random.Below(static_cast<std::uint32_t>(data.size()))] = "\r\n\x1a\0"[random.Below(4)];
    }
    const char* end = data.data() + data.size();
    for (std::size_t from = 0; from < data.size(); from += 1 + random.Below(40)) {
      const char* expected = FindLineStop(LineSearch::kBytes, data.data() + from, end);
      for (LineSearch search : LineSearches()) {
        EXPECT_EQ(FindLineStop(search, data.data() + from, end), expected)
            << "search " << static_cast<int>(search) << ", sample " << sample << " from " << from;
      }
    }
  }
}

// The counts as one value, for comparing and printing.
std::tuple<std::size_t, std::size_t, std::size_t> Tuple(const LineEndCounts& counts) {
  return {counts.returns, counts.feeds, counts.pairs};
}

std::string Describe(const LineEndCounts& counts) {
  return std::to_string(counts.returns) + " CR, " + std::to_string(counts.feeds) + " LF, " +
         std::to_string(counts.pairs) + " CR LF";
}

// Both counts of every width over `data`, held in a buffer of its exact
// size so that a read past either end shows, give what the byte loop gives,
// added to the counts they are handed.
void ExpectEveryCountAgrees(const std::string& data, char before, const std::string& what) {
  const std::vector<char> bytes(data.begin(), data.end());
  const LineEndCounts start{7, 5, 3};
  LineEndCounts expected = start;
  CountLineEnds(LineSearch::kBytes, bytes.data(), bytes.size(), before, expected);
  LineEndCounts expected_to_mark = start;
  const std::size_t expected_mark =
      CountLineEndsToMark(LineSearch::kBytes, bytes.data(), bytes.size(), before, expected_to_mark);
  for (LineSearch search : LineSearches()) {
    const std::string where = what + ", search " + std::to_string(static_cast<int>(search));
    LineEndCounts counts = start;
    CountLineEnds(search, bytes.data(), bytes.size(), before, counts);
    EXPECT_EQ(Tuple(counts), Tuple(expected)) << where << ": " << Describe(counts) << ", not " << Describe(expected);
    LineEndCounts to_mark = start;
    EXPECT_EQ(CountLineEndsToMark(search, bytes.data(), bytes.size(), before, to_mark), expected_mark) << where;
    EXPECT_EQ(Tuple(to_mark), Tuple(expected_to_mark))
        << where << " to the mark: " << Describe(to_mark) << ", not " << Describe(expected_to_mark);
  }
}

// The bytes of a case with the line ends and the mark named.
std::string Visible(std::string_view data) {
  std::string text;
  for (char byte : data) {
    text += byte == '\r' ? "<CR>" : byte == '\n' ? "<LF>" : byte == '\x1a' ? "<26>" : std::string(1, byte);
  }
  return text;
}

// What the byte loop, and so every width, counts in a few runs worked out by
// hand.
TEST(LineScan, CountsLineEndsOfKnownRuns) {
  struct Case {
    std::string data;
    char before;
    LineEndCounts counts;
    std::size_t mark;  // where the count to the mark stops
    LineEndCounts to_mark;
  };
  const Case cases[] = {
      {"", '\r', {}, 0, {}},
      {"\n", '\r', {0, 1, 1}, 1, {0, 1, 1}},
      {"\n", '\n', {0, 1, 0}, 1, {0, 1, 0}},
      {"ab\r\n\r\rc\n\n\r", 0, {4, 3, 1}, 10, {4, 3, 1}},
      {"\r\x1a\n\r\n", 'x', {2, 2, 1}, 1, {1, 0, 0}},
      {"\x1a\r\n", '\r', {1, 1, 1}, 0, {}},
  };
  for (const Case& c : cases) {
    const std::string what = Visible(c.data);
    for (LineSearch search : LineSearches()) {
      LineEndCounts counts;
      CountLineEnds(search, c.data.data(), c.data.size(), c.before, counts);
      EXPECT_EQ(Tuple(counts), Tuple(c.counts)) << what << ": " << Describe(counts);
      LineEndCounts to_mark;
      EXPECT_EQ(CountLineEndsToMark(search, c.data.data(), c.data.size(), c.before, to_mark), c.mark) << what;
      EXPECT_EQ(Tuple(to_mark), Tuple(c.to_mark)) << what << " to the mark: " << Describe(to_mark);
    }
  }
}

// A line feed that opens the run pairs with the byte given before it, and a
// CR LF pair or the mark may stand across any seam of the wide counts: the
// steps of 16 and 32 bytes after the first byte, and the sums of their
// counters every 255 steps.
TEST(LineScan, LineEndsAtTheSeamsOfCounts) {
  Random random(255);
  std::string filler(100, 'a');
  for (char& byte : filler) byte = "ab\r\n\x1a"[random.Below(10) < 8 ? random.Below(2) : 2 + random.Below(3)];
  for (const char* opening : {"\n", "\r\n", "\r", "\x1a\n", "a\n"}) {
    for (const char before : {'\r', '\n', 'a', '\x1a', '\0'}) {
      ExpectEveryCountAgrees(opening + filler, before, Visible(opening) + " first");
    }
  }
  const std::string plain(3 * 32 * 255, 'a');
  for (const std::string_view odd : {"\r\n", "\r", "\n", "\x1a", "\r\x1a\n"}) {
    for (std::size_t seam : {std::size_t{1}, std::size_t{17}, std::size_t{33}, std::size_t{1 + 16 * 255},
                             std::size_t{1 + 32 * 255}, std::size_t{1 + 2 * 32 * 255}}) {
      for (std::size_t at = seam - 1; at <= seam + 2; ++at) {
        std::string data = plain;
        data.replace(at, odd.size(), odd);
        // Cut where the steps end too, so that the loop after the last step
        // takes the seam.
        for (std::size_t size : {seam + 1, seam + 2, seam + 16, seam + 32, data.size()}) {
          ExpectEveryCountAgrees(data.substr(0, size), 'a', Visible(odd) + " at " + std::to_string(at));
        }
      }
    }
  }
}

// Runs of one line end beyond 255 steps of every width: every byte counter
// gains one a step, so a counter that wrapped would lose 256.
TEST(LineScan, LongRunsOfLineEnds) {
  for (const std::string_view unit : {"\r", "\n", "\r\n", "\n\r", "\x1a", "\r\n\x1a"}) {
    for (std::size_t size : {std::size_t{16 * 256 + 1}, std::size_t{32 * 256 + 1}, std::size_t{5 * 32 * 255 + 19}}) {
      std::string data;
      while (data.size() < size) data += unit;
      data.resize(size);
      ExpectEveryCountAgrees(data, '\r', "a run of " + std::to_string(size) + " bytes");
      data.back() = '\x1a';  // the mark at the end of a long run
      ExpectEveryCountAgrees(data, '\n', "a run of " + std::to_string(size) + " bytes to a mark");
    }
  }
}

// Random bytes, rich in line ends and marks or nearly without them, of any
// length, at any alignment.
TEST(LineScan, RandomCountsAgree) {
  Random random(26);
  for (int sample = 0; sample < 300; ++sample) {
    const std::uint32_t plain = sample % 3 == 0 ? 1000 : 2;  // odds against a line end or a mark
    std::string data(random.Below(sample % 5 == 0 ? 40000 : 600), 'a');
    for (char& byte : data) {
      byte = random.Below(plain) == 0 ? "\r\n\x1a\0"[random.Below(4)] : static_cast<char>(random.Below(256));
    }
    const char before = "\r\na"[random.Below(3)];
    ExpectEveryCountAgrees(data, before, "sample " + std::to_string(sample));
  }
}

}  // namespace
}  // namespace lumbrix
