#include "list/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/list_error.h"

namespace lumbrix::list {
namespace {

// The lines of `bytes`, given `step` bytes a read, as "text<end>" strings.
std::vector<std::string> Lines(const std::string& bytes, std::size_t step) {
  std::size_t at = 0;
  LineReader reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, step, bytes.size() - at});
    bytes.copy(buffer, n, at);
    at += n;
    return n;
  });
  std::vector<std::string> lines;
  for (InputLine line; reader.Next(line);) {
    const char* ends[] = {"<CRLF>", "<LF>", "<CR>", "<none>"};
    lines.push_back(line.text + ends[static_cast<int>(line.end)]);
  }
  return lines;
}

TEST(LineReader, EveryLineEnd) {
  const std::string bytes = std::string(
      "a\r\nb\nc\rd\r\r\ne\x1a"
      "hidden\r\n");
  const std::vector<std::string> expected = {"a<CRLF>", "b<LF>", "c<CR>", "d<CR>", "<CRLF>", "e<none>"};
  // Every read size, so that a CR LF split between two reads is one end.
  for (std::size_t step : {1u, 2u, 3u, 64u}) {
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(Lines(bytes, step), expected);
  }
}

TEST(LineReader, RefusesWhatNoBoardWrites) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {std::string("one\r\ntw\0o\r\n", 11), "line 2: holds a NUL byte at column 3"},
      {"one\r\n" + std::string(kLongestLine + 1, 'x'), "line 2: is longer than 32766 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      Lines(c.bytes, 4096);
      ADD_FAILURE() << "no failure";
    } catch (const ListError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
  }
  // The longest line taken is the run's own limit.
  EXPECT_EQ(Lines(std::string(kLongestLine, 'x'), 4096).size(), 1u);
}

}  // namespace
}  // namespace lumbrix::list
