// The console: the 25 x 80 screen model shown on the terminal, whatever the
// terminal's size, or, when standard output is redirected, console text
// going to standard output byte for byte; and the keyboard, polled without
// waiting. Once made, writing, flushing and the keyboard allocate nothing,
// so that a report of running out of memory can still be shown.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textio/screen.h"

namespace lumbrix {

// Raised by PollKey when a redirected standard input has no more bytes. It is
// not a RunError: the run ends at once, as it does on any ordinary end.
struct InputExhausted {};

class Console {
 public:
  explicit Console(Terminal& terminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  bool OutputRedirected() const { return output_redirected_; }
  bool InputRedirected() const { return input_redirected_; }

  // The width the fit rule measures against: the screen's 80 columns.
  int Columns() const { return screen_.columns(); }
  // Cells used on the cursor's row (cursor column - 1); when redirected, the
  // characters written since the last line end, a tab counting up to the
  // next multiple of 8.
  int CellsUsed() const;

  // Writes console characters: onto the screen model, or to standard output.
  void Write(std::string_view text);
  // A line end: column 1 of the next row, or the bytes 13 10 when redirected.
  void LineEnd();
  // Blanks the text window; the last row stays. Writes nothing when redirected.
  void ClearScreen();
  // Moves the cursor; row 1 to 25 and column 1 to 80, else RunError 5.
  void PlaceCursor(int row, int column);

  // "" when no key is waiting, one character for an ordinary key (ESC is
  // 27), 0 and a PC code for an extended key. From the keyboard it waits at
  // most `wait` for a key to begin (none by default) and gives the key as
  // soon as it is there. With standard input redirected it reads one byte,
  // whatever `wait` says, and throws InputExhausted when that input has ended.
  std::string PollKey(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // Throws away every key already typed.
  void DiscardKeys();
  // Waits for one key press without echo; returns also when input has ended.
  // A resize while it waits draws the screen anew.
  void WaitForKey();

  // Shows what the model holds on the terminal (only what differs from
  // what the terminal already shows; everything after a resize or a stop),
  // or hands buffered standard output on.
  void Flush();

  const Screen& screen() const { return screen_; }

 private:
  class Impl;
  // Feeds the bytes already typed to the decoder until a key comes out, and
  // gives it; "" when no complete key is waiting; nothing at the input's end.
  std::optional<std::string> ReadTypedKey();
  void WriteRedirected(char ch);
  void FlushIfMuchPending();
  void FlushIfFull();

  Terminal& terminal_;
  bool input_redirected_;
  bool output_redirected_;
  Screen screen_;
  int redirected_cells_used_ = 0;
  // Both reserved once, at construction.
  std::string pending_output_;
  std::string frame_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumbrix
