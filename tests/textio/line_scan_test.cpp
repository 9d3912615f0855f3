// Every width of the line searches gives what the one-byte search gives:
// the skip over whole chunks of plain lines and the search for the byte a
// line read stops at, with the bytes that matter put where chunks and
// blocks meet.
#include "textio/line_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

}  // namespace
}  // namespace lumbrix
