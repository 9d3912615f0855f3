/*
 * Replays a captured byte stream into a grid of code page 437 cells, so that a test can ask what
 * the screen would show. The constructor plays the whole stream at once; afterwards the queries
 * only read the final state. Play splits the bytes into control sequences, single control bytes
 * and characters, and passes the first to Control and the last to PutCode. All of them share one
 * cursor, counted from 1, while the cells are indexed from 0.
 */
#include "support/virtual_terminal.h"

#include <cstdlib>
#include <stdexcept>

#include "textio/cp437.h"

namespace lumbrix::testing {

VirtualTerminal::VirtualTerminal(std::string_view bytes, int rows, int columns)
    : rows_(rows), columns_(columns), cells_(rows, std::string(columns, ' ')) {
  Play(bytes);
}

std::string VirtualTerminal::Row(int row) const {
  std::string text = cells_.at(row - 1);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The cursor rests on the last column after filling it. Moves by H and G are not clamped, so a
// column past the edge is pulled back here, while a row past the grid makes at() throw.
void VirtualTerminal::PutCode(unsigned char code) {
  // Autowrap stays off while the program draws: the last column is overwritten.
  if (column_ > columns_) column_ = columns_;
  cells_.at(row_ - 1).at(column_ - 1) = static_cast<char>(code);
  if (column_ < columns_) ++column_;
}

void VirtualTerminal::Control(std::string_view params, char final_byte) {
  if (!params.empty() && params.front() == '?') {
    if (params == "?25l") cursor_visible_ = false;
    if (params == "?25h") cursor_visible_ = true;
    return;  // other modes (autowrap) need no model here
  }
  std::vector<int> numbers;
  std::string current;
  // The added semicolon closes the last number: "5;10" gives 5 and 10, and empty parameters give a
  // single 0.
  for (char c : std::string(params) + ";") {
    if (c == ';') {
      numbers.push_back(current.empty() ? 0 : std::atoi(current.c_str()));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // A missing or zero parameter takes the fallback, so a bare H goes to row 1, column 1.
  auto arg = [&](std::size_t i, int fallback) { return i < numbers.size() && numbers[i] > 0 ? numbers[i] : fallback; };
  switch (final_byte) {
    case 'H':
      row_ = arg(0, 1);
      column_ = arg(1, 1);
      break;
    case 'A': row_ = std::max(1, row_ - arg(0, 1)); break;
    case 'B': row_ = std::min(rows_, row_ + arg(0, 1)); break;
    case 'C': column_ = std::min(columns_, column_ + arg(0, 1)); break;
    case 'D': column_ = std::max(1, column_ - arg(0, 1)); break;
    case 'G': column_ = arg(0, 1); break;
    case 'J':
      if (arg(0, 0) == 2) cells_.assign(rows_, std::string(columns_, ' '));
      break;
    // Blanks from the cursor through the row's end: at column 78 of 80, three cells.
    case 'K': cells_.at(row_ - 1).replace(column_ - 1, std::string::npos, columns_ - column_ + 1, ' '); break;
    case 'X':
      cells_.at(row_ - 1).replace(column_ - 1, std::min(arg(0, 1), columns_ - column_ + 1),
                                  std::min(arg(0, 1), columns_ - column_ + 1), ' ');
      break;
    default: throw std::runtime_error(std::string("unknown control sequence ") + final_byte);
  }
}

void VirtualTerminal::Play(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end >= bytes.size()) throw std::runtime_error("cut control sequence");
      Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (byte == 7) {
      ++bells_;
      ++i;
    } else if (byte == 8) {
      if (column_ > 1) --column_;
      ++i;
    } else if (byte == '\r') {
      column_ = 1;
      ++i;
    } else if (byte == '\n') {
      // The column stays, and on the last row nothing scrolls.
      if (row_ < rows_) ++row_;
      ++i;
    } else if (byte < 0x80) {
      PutCode(byte);
      ++i;
    } else {
      // One UTF-8 character: its length from the first byte.
      int length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
      // The first byte keeps its low bits and each later one adds six: E2 96 88 gives 2, then
      // 0x96, then 0x2588.
      char32_t point = byte & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
      for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3f);
      auto code = Cp437FromCodePoint(point);
      PutCode(code ? *code : '?');
      i += length;
    }
  }
}

}  // namespace lumbrix::testing
