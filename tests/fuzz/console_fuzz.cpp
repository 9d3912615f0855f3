// The console driven by a script: text written, line ends, clears, cursor
// moves, keys typed and polled, frames shown. On a screen terminal every
// frame sent so far, played on a test terminal of the fake terminal's size,
// must show exactly what of the 25 x 80 screen model fits on it; every
// polled key must have a key's form.
//
// Input: byte 0 and byte 1 the screen's rows and columns (0: 25 and 80);
// byte 2 bit 0 standard input redirected, bit 1 standard output redirected;
// then operations, each a byte whose top three bits choose it and whose low
// five bits are its count n:
//   0 write the next n + 1 bytes    1 a line end     2 clear the screen
//   3 place the cursor at the next two bytes (row, column)
//   4 show the frame and compare    5 type the next n + 1 bytes
//   6 poll a key                    7 discard keys (n even) or wait for one
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "support/fake_platform.h"
#include "support/virtual_terminal.h"
#include "textio/console.h"
#include "textio/run_error.h"

namespace lumbrix::fuzz {
namespace {

constexpr std::size_t kMostReplayed = 64 * 1024;

// The terminal shows codes 0 and 255 as blanks.
char Shown(std::uint8_t code) { return code == 0 || code == 255 ? ' ' : static_cast<char>(code); }

// What the terminal shows of a model row: the cells that fit, and blanks
// where the model does not hold the cell (the last row it never wrote).
std::string ModelRow(const Screen& screen, int row, int columns) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    text.push_back(screen.Holds(row, column) ? Shown(screen.Cell(row, column)) : ' ');
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Plays everything sent to the terminal and compares it with the part of
// the model that the terminal's size lets it show.
void CompareWithTerminal(const Console& console, const testing::FakeTerminal& terminal) {
  const Screen& screen = console.screen();
  const ScreenSize size = terminal.size.rows < 1 || terminal.size.columns < 1 ? ScreenSize{} : terminal.size;
  testing::VirtualTerminal shown(terminal.output, size.rows, size.columns);
  const int rows = std::min(size.rows, screen.rows());
  const int columns = std::min(size.columns, screen.columns());
  for (int row = 1; row <= size.rows; ++row) {
    std::string on_terminal = shown.Row(row);
    for (char& c : on_terminal) c = Shown(static_cast<std::uint8_t>(c));
    on_terminal.erase(on_terminal.find_last_not_of(' ') + 1);
    const std::string expected = row <= rows ? ModelRow(screen, row, columns) : std::string();
    Require(on_terminal == expected, "the terminal shows a row other than the screen model");
  }
  Require(shown.cursor_row() == std::min(screen.cursor_row(), rows), "the terminal's cursor stands on another row");
  Require(shown.cursor_column() == std::min({screen.cursor_column(), screen.columns(), columns}),
          "the terminal's cursor stands in another column");
  Require(shown.cursor_visible(), "the cursor stays hidden after a frame");
}

void CheckKey(const std::string& key) {
  bool ordinary = key.size() == 1;
  bool extended = key.size() == 2 && key[0] == '\0' && key[1] != '\0';
  Require(key.empty() || ordinary || extended, "a polled key has neither one character nor 0 and a code");
}

}  // namespace
}  // namespace lumbrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumbrix;
  using namespace lumbrix::fuzz;
  if (size < 3) return 0;
  testing::FakeTerminal terminal;
  terminal.size = {data[0] == 0 ? 25 : data[0] % 64, data[1] == 0 ? 80 : data[1]};
  terminal.input_is_console = (data[2] & 1u) == 0;
  terminal.output_is_console = (data[2] & 2u) == 0;
  Console console(terminal);

  std::string_view ops(reinterpret_cast<const char*>(data) + 3, size - 3);
  auto take = [&ops](std::size_t n) {
    std::string_view bytes = ops.substr(0, n);
    ops.remove_prefix(bytes.size());
    return bytes;
  };
  try {
    while (!ops.empty()) {
      auto op = static_cast<std::uint8_t>(take(1)[0]);
      std::size_t count = (op & 0x1Fu) + 1;
      switch (op >> 5) {
        case 0: console.Write(take(count)); break;
        case 1: console.LineEnd(); break;
        case 2: console.ClearScreen(); break;
        case 3: {
          std::string_view at = take(2);
          if (at.size() < 2) break;
          try {
            console.PlaceCursor(static_cast<std::uint8_t>(at[0]), static_cast<std::uint8_t>(at[1]));
          } catch (const RunError& failure) {
            Require(failure.number() == errors::kIllegalFunctionCall, "a cursor move raised other than 5");
          }
          break;
        }
        case 4:
          console.Flush();
          // Each comparison plays all output so far; past a point only the last one runs.
          if (!console.OutputRedirected() && terminal.output.size() < kMostReplayed) {
            CompareWithTerminal(console, terminal);
          }
          break;
        case 5: terminal.Type(take(count)); break;
        case 6: CheckKey(console.PollKey()); break;
        case 7:
          if (count % 2 == 1) {
            console.DiscardKeys();
          } else {
            console.WaitForKey();
          }
          break;
      }
      if (!console.OutputRedirected()) {
        Require(console.CellsUsed() >= 0 && console.CellsUsed() <= console.Columns(), "cells used outside the row");
      }
    }
  } catch (const InputExhausted&) {
    Require(console.InputRedirected() || terminal.input.empty(), "a key poll ended the input while keys waited");
  }
  console.Flush();
  if (!console.OutputRedirected()) CompareWithTerminal(console, terminal);
  return 0;
}
