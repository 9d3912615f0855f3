// Shows the screen model on a terminal of any size, at its top-left corner:
// the cells that fit are shown, the rest clipped, and nothing outside the
// model's rows and columns is touched. The renderer keeps a shadow of what
// the terminal shows and builds, for each frame, only the bytes that bring
// the terminal from the shadow to the model. Pure: it does no I/O, and with
// enough room reserved in the frame it allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "textio/screen.h"

namespace lumbrix {

// What the terminal shows now, as far as the frames sent to it tell.
struct TerminalShadow {
  static constexpr std::int16_t kUnknown = -1;

  // Makes the next frame draw the whole model anew (after a resize, or when
  // the terminal was someone else's for a while); the storage is kept.
  void Forget() { drawn = false; }

  bool drawn = false;      // false until a first frame has cleared the text window
  ScreenSize shown{0, 0};  // the part of the model the terminal can show
  // One entry per cell of the model, row by row: the code page 437 byte the
  // terminal shows there, or kUnknown (the last row until the model writes it).
  std::vector<std::int16_t> cells;
  int cursor_row = 0;     // 0 when the terminal's cursor row is not known
  int cursor_column = 0;  // 0 when the terminal's cursor column is not known
};

// The most bytes a frame of a 25 x 80 screen can take, bells included when
// they are at most one per cell: room to reserve once.
inline constexpr std::size_t kMostFrameBytes = 32 * 1024;

// Puts into `frame` the bytes that make a terminal of size `terminal` show
// `screen` and sound `bells` bells, given that it shows `shadow`; `shadow` is
// updated to match. `frame` is empty when the terminal already shows the
// screen with the cursor in its place.
void RenderFrame(const Screen& screen, int bells, ScreenSize terminal, TerminalShadow& shadow, std::string& frame);

}  // namespace lumbrix
