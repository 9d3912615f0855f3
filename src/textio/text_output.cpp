#include "textio/text_output.h"

#include <exception>
#include <iterator>

#include "textio/run_error.h"

namespace lumbrix {
namespace {

constexpr std::string_view kFileLineEnd = "\r\n";

// A raised failure ends the line's target selection: when the scope is left
// by an exception, the console becomes the target again.
class ConsoleOnFailure {
 public:
  explicit ConsoleOnFailure(TextOutput& output) : output_(output), exceptions_(std::uncaught_exceptions()) {}
  ~ConsoleOnFailure() {
    if (std::uncaught_exceptions() > exceptions_) output_.ResetTarget();
  }
  ConsoleOnFailure(const ConsoleOnFailure&) = delete;
  ConsoleOnFailure& operator=(const ConsoleOnFailure&) = delete;

 private:
  TextOutput& output_;
  int exceptions_;
};

}  // namespace

TextOutput::TextOutput(ChannelTable& channels, Console& console) : channels_(channels), console_(console) {}

void TextOutput::SelectOutput(int channel) {
  ConsoleOnFailure guard(*this);
  channels_.RequireOutputChannel(channel);
  target_channel_ = channel;
}

void TextOutput::PrintString(std::string_view text, ItemEnding ending) { PrintItem(text, ending); }

void TextOutput::PrintNumber(float value, ItemEnding ending) { PrintItem(NumberText(value) + " ", ending); }

void TextOutput::LineEnd() {
  ConsoleOnFailure guard(*this);
  if (target_channel_ == kConsole) {
    console_.LineEnd();
  } else {
    channels_.WriteBytes(target_channel_, kFileLineEnd);
  }
}

void TextOutput::PrintItem(std::string_view text, ItemEnding ending) {
  ConsoleOnFailure guard(*this);
  WriteText(text);
  if (ending == ItemEnding::EndOfLine) {
    LineEnd();
    ResetTarget();
  }
}

void TextOutput::WriteText(std::string_view text) {
  if (target_channel_ != kConsole) {
    // A file's width is unlimited: its bytes go out as they are.
    channels_.WriteBytes(target_channel_, text);
    return;
  }
  // An item that does not fit the rest of the row starts the next one. The
  // empty text always fits, even on a redirected line already past the width.
  int used = console_.CellsUsed();
  int left = console_.Columns() - used;
  if (!text.empty() && used > 0 && std::ssize(text) > left) console_.LineEnd();
  console_.Write(text);
}

}  // namespace lumbrix
