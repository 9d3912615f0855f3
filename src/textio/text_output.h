// Print items: strings and numbers written to the console or to an output
// channel, each ended by Continue or EndOfLine, with the fit rule on the
// console.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/number_text.h"

namespace lumbrix {

enum class ItemEnding { Continue, EndOfLine };

class TextOutput {
 public:
  TextOutput(ChannelTable& channels, Console& console);

  // Makes `channel` the target of the items up to the next EndOfLine.
  // Raises 52 (out of range or not open) and 54 (open for input).
  void SelectOutput(int channel);
  // Writes a string item to the target.
  void PrintString(std::string_view text, ItemEnding ending);
  // Writes a number item: its NumberText and one space.
  void PrintNumber(float value, ItemEnding ending);
  // Ends the target's current line.
  void LineEnd();
  // Makes the console the target again, as after any raised failure.
  void ResetTarget() { target_channel_ = kConsole; }

 private:
  static constexpr int kConsole = 0;

  void PrintItem(std::string_view text, ItemEnding ending);
  // Writes the item's text to the target, moving a console item that does
  // not fit the rest of the row onto the next row first.
  void WriteText(std::string_view text);

  ChannelTable& channels_;
  Console& console_;
  int target_channel_ = kConsole;
};

}  // namespace lumbrix
