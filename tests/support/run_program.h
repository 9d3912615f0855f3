// Runs the whole program in-process on the fakes, up to its end.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "run/run_spotlight.h"
#include "support/fake_platform.h"

namespace lumbrix::testing {

// Runs until the program exits and gives its exit status.
inline int RunProgram(FakePlatform& fake, const RunOptions& options = {}) {
  try {
    RunSpotlight(fake.platform, options);
  } catch (const ExitRequested& exit) {
    return exit.status;
  }
}

// The lines joined, each ended by carriage return and line feed.
inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

// How many times `needle` occurs in `haystack`.
inline int Occurrences(std::string_view haystack, std::string_view needle) {
  int count = 0;
  for (auto at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

}  // namespace lumbrix::testing

#include "textio/screen.h"

namespace lumbrix::testing {

// The text of one screen row (1-based), trailing blanks removed.
inline std::string ScreenRow(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column)
    text.push_back(static_cast<char>(screen.Cell(row, column)));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace lumbrix::testing
