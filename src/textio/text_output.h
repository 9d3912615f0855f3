// Print items: strings and numbers written to the console or to an output
// channel, each ended by Continue or EndOfLine, with the fit rule on the
// console. Also the number text form, string joining and the date text.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textio/channels.h"
#include "textio/console.h"

namespace lumbrix {

enum class ItemEnding { Continue, EndOfLine };

// The longest string the program holds.
inline constexpr std::size_t kMaxStringLength = 32767;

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
  void ResetTarget() { target_channel_ = 0; }

 private:
  void PrintItem(std::string_view text, ItemEnding ending);

  ChannelTable& channels_;
  Console& console_;
  int target_channel_ = 0;  // 0: the console
};

// The text form of a single-precision value: a sign character (space or
// minus) and up to 7 significant digits, fixed or with an exponent.
std::string NumberText(float value);

// a followed by b; a result longer than 32,767 characters raises 5.
std::string Concat(std::string_view a, std::string_view b);

// Today's date as MM-DD-YYYY, read afresh at every call.
std::string DateText(Clock& clock);

}  // namespace lumbrix
