// Shows the screen model on a terminal. The renderer keeps a shadow of what
// the terminal shows and builds, for each frame, only the bytes that bring
// the terminal from the shadow to the model. Pure: it does no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textio/screen.h"

namespace lumbrix {

// What the terminal shows now, as far as the frames sent to it tell.
struct TerminalShadow {
  bool drawn = false;  // false until a first frame has cleared the terminal
  int rows = 0;
  int columns = 0;
  std::vector<std::uint8_t> cells;  // code page 437 bytes, row by row
  int cursor_row = 1;
  int cursor_column = 1;  // 0 when the terminal's cursor column is not known
};

// The bytes that make the terminal show `screen` and sound `bells` bells,
// given that it shows `shadow`; `shadow` is updated to match. Empty when the
// terminal already shows the screen with the cursor in its place.
std::string RenderFrame(const Screen& screen, int bells, TerminalShadow& shadow);

}  // namespace lumbrix
