// The readers take runs of buffered bytes and the buffer refills in large
// blocks once a file shows line ends. Neither may change a result: every
// case here puts a byte that matters (a carriage return, a line feed, the
// byte 0, the end-of-file mark, the value limit) where a block ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "support/fake_platform.h"
#include "support/test_random.h"
#include "support/text_samples.h"
#include "textio/channel_stream.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

// Where the second block of a file that shows a line end in its first one
// ends: the first refill is small, the ones after it large.
constexpr std::size_t kSecondBlockEnd = kSmallRefill + kLargeRefill;

// Long runs of one byte folded, so that a trace of a 64 KiB line stays readable.
std::string Show(const std::string& bytes) { return testing::Show(bytes, 8); }

// Lines of at most 1,000 bytes, `size` bytes in all, the first short, so
// that the refills after the first block are large. Gives the line count.
std::string Filler(std::size_t size, int& lines) {
  std::string filler = "x\r\n";
  lines = 1;
  while (filler.size() < size) {
    std::size_t left = size - filler.size();
    std::size_t length = left <= 1000 ? left : (left - 1000 < 2 ? 998 : 1000);
    filler += std::string(length - 2, 'p') + "\r\n";
    ++lines;
  }
  return filler;
}

struct RefillCase {
  const char* what;
  std::string before;  // the bytes that end the file's second block
  std::string after;   // the bytes from the third block's first on
  std::string script;  // L ReadLine, S SkipLine, T ReadTextField, N ReadNumberField, E AtEndOfFile
  std::string expected;
};

// Runs the script after the filler lines, which it skips. A skip shows as
// "-", a failure as !n.
std::string Trace(const RefillCase& c) {
  int filler_lines = 0;
  const std::string content = Filler(kSecondBlockEnd - c.before.size(), filler_lines) + c.before + c.after;
  testing::MemoryFileSystem files;
  files.Add("IN.TXT", content);
  ChannelTable channels(files);
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  for (int i = 0; i < filler_lines; ++i) channels.SkipLines(1, 1);
  std::string trace;
  for (char op : c.script) {
    if (!trace.empty()) trace += "|";
    try {
      switch (op) {
        case 'L': trace += Show(channels.ReadLine(1)); break;
        case 'S':
          channels.SkipLines(1, 1);
          trace += "-";
          break;
        case 'T': trace += Show(channels.ReadTextField(1)); break;
        case 'N': trace += std::to_string(static_cast<int>(channels.ReadNumberField(1))); break;
        case 'E': trace += channels.AtEndOfFile(1) ? "true" : "false"; break;
      }
    } catch (const RunError& e) {
      trace += "!" + std::to_string(e.number());
    }
  }
  return trace;
}

void ExpectTraces(const std::vector<RefillCase>& cases) {
  for (const RefillCase& c : cases) {
    EXPECT_EQ(Trace(c), c.expected) << c.what << ": \"" << Show(c.before) << "\" then \"" << Show(c.after)
                                    << "\", script " << c.script;
  }
}

const std::string kZero(1, '\0');

TEST(ChannelRefill, LineEndsAtTheBoundary) {
  ExpectTraces({
      {"CR LF split by the boundary", "q\r", "\nnext\r\n", "LLE", "q|next|true"},
      {"CR last, another byte first: put back across the refill", "q\r", "next\r\n", "LLE", "q|next|true"},
      {"the same, skipped", "q\r", "next\r\n", "SLE", "-|next|true"},
      {"CR last and the file ends", "q\r", "", "LE", "q|true"},
      {"LF last, CR first: the CR is kept", "q\n", "\rmore\r\n", "LE", "q<10><13>more|true"},
      {"the same, skipped", "q\n", "\rmore\r\nz", "SL", "-|z"},
      {"LF last, another byte, then CR", "q\n", "a\rz", "LL", "q<10>a|z"},
      {"a field's line end split", "q\r", "\n7\r\n", "TNE", "q|7|true"},
  });
}

TEST(ChannelRefill, MarkAndZeroAtTheBoundary) {
  ExpectTraces({
      {"the mark first in a block", "q",
       "\x1a"
       "after\r\n",
       "LEL", "q|true|!62"},
      {"the mark right after a split line end", "q\r",
       "\n\x1a"
       "after",
       "LELE", "q|true|!62|true"},
      {"the mark last in a block", "q\x1a", "after\r\n", "LE", "q|true"},
      {"a field meets the mark", "",
       "ab\x1a"
       "cd",
       "TE", "ab|true"},
      {"byte 0 last in a block", "q" + kZero, "z\r\n", "LE", "qz|true"},
      {"byte 0 first in a block", "q", kZero + "z\r\n", "LE", "qz|true"},
      {"byte 0 alone is data", "", kZero, "ELE", "false||true"},
      {"byte 0 between LF and CR: the CR ends the line", "q\n", kZero + "\rz", "LL", "q<10>|z"},
  });
}

// A line may collect 32,766 bytes. The one that would overflow is left
// untaken, so the next read starts with it, wherever the block ends.
TEST(ChannelRefill, LimitAtTheBoundary) {
  const std::size_t n = kMaxReadValue;
  const std::string a_n(n, 'a');
  const std::string full = "<a*" + std::to_string(n) + ">";
  ExpectTraces({
      {"the limit reached on the boundary, CR next", a_n, "\r\nz", "LL", full + "|z"},
      {"one byte more, first in the next block", a_n, "b\r\nz", "LL", "!5|b"},
      {"the same, skipped", a_n, "b\r\nz", "SL", "!5|b"},
      {"the overflowing byte a line feed", a_n, "\n\rz", "LL", "!5|<10><13>z"},
      {"the overflowing byte 0", a_n, kZero + "y", "LL", "!5|y"},
      {"the limit across the boundary, met by the end of data", std::string(n - 7, 'a'), std::string(7, 'a'), "LE",
       full + "|true"},
      {"the overflow deep in the next block", std::string(100, 'a'), a_n, "LL", "!5|<a*100>"},
      {"a kept CR counts toward the limit", std::string(n - 1, 'a'), "\n\rz", "SLL", "!5||z"},
  });
}

// A reference for the line reader: its rules applied byte by byte to the
// whole file. The buffered reader must give the same lines, the same
// failures and leave the same position, on any file.
class ReferenceLines {
 public:
  explicit ReferenceLines(const std::string& content) : data_(content.substr(0, content.find('\x1a'))) {}

  bool AtEnd() const { return at_ == data_.size(); }
  // The line (left empty unless `keep`), or "!n" for a failure.
  std::string Read(bool keep = true) {
    if (AtEnd()) return "!62";
    std::string line;
    std::size_t counted = 0;
    bool after_line_feed = false;
    while (at_ < data_.size()) {
      const auto byte = static_cast<unsigned char>(data_[at_]);
      if (byte == 13 && !after_line_feed) {
        ++at_;
        if (at_ < data_.size() && data_[at_] == '\n') ++at_;
        return line;
      }
      if (counted == kMaxReadValue) return "!5";
      ++counted;
      ++at_;
      if (byte != 0 && keep) line.push_back(static_cast<char>(byte));
      after_line_feed = byte == 10;
    }
    return line;
  }
  // `count` reads, stopping at the first failure: "ok" or "!n".
  std::string Skip(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (std::string line = Read(false); line.starts_with("!")) return line;
    }
    return "ok";
  }
  // Reads while not at the end: their number, or the first failure.
  std::string Count() {
    std::size_t lines = 0;
    for (; !AtEnd(); ++lines) {
      if (std::string line = Read(false); line.starts_with("!")) return line;
    }
    return std::to_string(lines);
  }

 private:
  std::string data_;
  std::size_t at_ = 0;
};

// Whole blocks of plain lines are skipped at once. A line among them that
// comes near the limit, or holds a line feed of its own, is still read by
// the rules, wherever in a block it starts.
TEST(ChannelSkip, OddLinesAmongPlainLines) {
  std::string plain;
  for (int i = 0; i < 100; ++i) plain += "FILE" + std::to_string(i) + ".ZIP  a file\r\n";
  const std::string odd_lines[] = {
      std::string(kMaxReadValue - 1, 'a'),
      std::string(kMaxReadValue, 'a'),
      std::string(kMaxReadValue + 1, 'a'),
      std::string(kMaxReadValue + 2, 'a'),
      "ab\n\rcd",
      "ab\n\n\rcd",
      "\n",
      "ab\ncd",
      std::string(kMaxReadValue - 1, 'a') + "\n",
  };
  for (const std::string& odd : odd_lines) {
    for (std::size_t shift = 0; shift < kLineEndBlock; ++shift) {
      // The blocks are laid from a line start after the first refill; the
      // shift moves the odd line across every place within a block.
      const std::string content = plain + std::string(shift, 's') + "\r\n" + odd + "\r\n" + plain;
      ReferenceLines reference(content);
      std::string expected = reference.Count();
      if (expected.starts_with("!")) expected += " " + reference.Count();
      testing::MemoryFileSystem files;
      files.Add("IN.TXT", content);
      ChannelTable channels(files);
      channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
      std::string got;
      try {
        got = std::to_string(channels.CountLines(1));
      } catch (const RunError& e) {
        // The next count goes on from the byte that overflowed.
        got = "!" + std::to_string(e.number()) + " " + std::to_string(channels.CountLines(1));
      }
      EXPECT_EQ(got, expected) << "the line \"" << Show(odd) << "\" after " << shift << " bytes";
    }
  }
}

using testing::Random;

// Mostly plain CR LF lines, so that whole blocks of them are skipped at
// once, with every byte that matters mixed in: lone carriage returns and
// line feeds, byte 0, runs about the limit, now and then an end-of-file mark.
std::string RandomFile(Random& random, std::size_t size) {
  std::string content;
  while (content.size() < size) {
    const std::uint32_t kind = random.Below(100);
    if (kind < 85) {
      content += std::string(random.Below(120), 'a') + "\r\n";
    } else if (kind < 92) {
      content += std::string(1, "\r\n\0 "[random.Below(4)]);
    } else if (kind < 93) {
      content += std::string(kMaxReadValue - 3 + random.Below(6), 'b');
    } else {
      content += std::string(random.Below(3000), 'c');
    }
  }
  if (random.Below(3) == 0) content[random.Below(static_cast<std::uint32_t>(content.size()))] = '\x1a';
  return content;
}

// The skip fails as the line reads it stands for would, the count as its
// first end test would.
TEST(ChannelSkip, WrongModeAndNotOpen) {
  testing::MemoryFileSystem files;
  ChannelTable channels(files);
  channels.OpenChannel("OUT.TXT", 3, ChannelMode::kOutput);
  auto error_of = testing::ErrorOf;
  EXPECT_EQ(error_of([&] { channels.SkipLines(3, 1); }), errors::kInputPastEndOfFile);
  EXPECT_EQ(error_of([&] { channels.SkipLines(2, 1); }), errors::kBadFileNameOrNumber);
  EXPECT_EQ(error_of([&] { channels.CountLines(3); }), errors::kBadFileMode);
  EXPECT_EQ(error_of([&] { channels.CountLines(2); }), errors::kBadFileNameOrNumber);
  EXPECT_EQ(error_of([&] { channels.SkipLines(3, 0); }), 0);  // no read at all
}

// The block search compares 16 or 32 bytes in one step where the processor
// can; each gives what the one-byte search gives, on plain and odd data.
TEST(ChannelSkip, EverySearchAgrees) {
  Random random(326);
  for (int sample = 0; sample < 2000; ++sample) {
    std::string data;
    const std::size_t size = random.Below(1500);
    while (data.size() < size) {
      const std::uint32_t kind = random.Below(50);
      data += kind == 0 ? std::string(1, "\r\n\x1a"[random.Below(3)]) : std::string(random.Below(90), 'a') + "\r\n";
    }
    if (sample % 7 == 0) data += std::string(kMaxReadValue + random.Below(200), 'b') + "\r\n";
    const std::size_t most = sample % 3 == 0 ? 1 + random.Below(40) : data.size();
    std::size_t expected_lines = 0;
    const std::size_t expected = SkipPlainLines(LineSearch::kBytes, data, most, expected_lines);
    for (LineSearch search : LineSearches()) {
      std::size_t lines = 0;
      EXPECT_EQ(SkipPlainLines(search, data, most, lines), expected)
          << "search " << static_cast<int>(search) << ", sample " << sample << ": " << Show(data);
      EXPECT_EQ(lines, expected_lines) << "search " << static_cast<int>(search) << ", sample " << sample;
    }
  }
}

// Reads, skips of a few or many lines and whole counts, mixed at random,
// give what the byte-by-byte rules give, and leave the same position.
TEST(ChannelRefill, MatchesTheByteByByteRules) {
  Random random(1996);
  for (int file = 0; file < 60; ++file) {
    const std::string content = RandomFile(random, 1000 + random.Below(3 * kLargeRefill));
    testing::MemoryFileSystem files;
    files.Add("IN.TXT", content);
    ChannelTable channels(files);
    channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
    ReferenceLines reference(content);
    std::string done;  // the operations so far, for the failure message
    while (!reference.AtEnd()) {
      ASSERT_FALSE(channels.AtEndOfFile(1)) << "file " << file << " after " << done;
      const std::uint32_t op = random.Below(10);
      const std::size_t count = op < 6 ? 1 + random.Below(op < 3 ? 3 : 400) : 0;
      std::string expected;
      std::string got;
      try {
        if (op < 6) {
          done += " S" + std::to_string(count);
          expected = reference.Skip(count);
          channels.SkipLines(1, count);
          got = "ok";
        } else if (op < 9) {
          done += " L";
          expected = reference.Read();
          got = channels.ReadLine(1);
        } else {
          done += " C";
          expected = reference.Count();
          got = std::to_string(channels.CountLines(1));
        }
      } catch (const RunError& e) {
        got = "!" + std::to_string(e.number());
      }
      ASSERT_EQ(Show(got), Show(expected)) << "file " << file << " of " << content.size() << " bytes, after" << done;
    }
    EXPECT_TRUE(channels.AtEndOfFile(1));
    EXPECT_EQ(channels.CountLines(1), 0u);
  }
}

// How the file is asked for its bytes: small blocks until a line end shows,
// large ones after, small again after a block with no line end in it.
TEST(ChannelRefill, BlockSizesFollowTheLineEnds) {
  const std::string lines_then_one_long =
      std::string(600, 'a') + "\r\n" + std::string(100, 'b') + "\r\n" + std::string(kLargeRefill + 700, 'c');
  testing::MemoryFileSystem files;
  files.Add("IN.TXT", lines_then_one_long);
  ChannelTable channels(files);
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  while (!channels.AtEndOfFile(1)) {
    try {
      channels.SkipLines(1, 1);
    } catch (const RunError&) {  // the long line fails at the limit; the next read goes on from there
    }
  }
  const std::string small = std::to_string(kSmallRefill);
  const std::string large = std::to_string(kLargeRefill);
  const std::string rest = std::to_string(lines_then_one_long.size() - 2 * kSmallRefill - kLargeRefill);
  EXPECT_EQ(files.log, (std::vector<std::string>{"open-read IN.TXT", "read IN.TXT " + small, "read IN.TXT " + small,
                                                 "read IN.TXT " + large, "read IN.TXT " + rest, "read IN.TXT 0"}));
}

}  // namespace
}  // namespace lumbrix
