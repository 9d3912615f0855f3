/*
 * Paints the screen that precedes the entry: the console is cleared directly, then the rows go out
 * in order through the text output, and an item ending in Continue shares its row with the number
 * after it.
 */
#include "run/report.h"

#include "textio/concat.h"
#include "textio/date_text.h"

namespace lumbrix {

void ShowReport(float picked_line, float dir_number, Console& console, TextOutput& output, Clock& clock) {
  console.ClearScreen();
  output.PrintString("", ItemEnding::EndOfLine);
  output.PrintString("Lumbrix v1.0 - Written By Tessavane", ItemEnding::EndOfLine);
  output.PrintString("", ItemEnding::EndOfLine);
  output.PrintString("Skipping To Line Number :", ItemEnding::Continue);
  output.PrintNumber(picked_line, ItemEnding::EndOfLine);
  output.PrintString("", ItemEnding::EndOfLine);
  output.PrintString("Dirs = ", ItemEnding::Continue);
  output.PrintNumber(dir_number, ItemEnding::EndOfLine);
  output.PrintString("", ItemEnding::EndOfLine);
  // The clock is read only now, so the date is that of the report.
  std::string sentence = Concat("File Spotlight For ", DateText(clock));
  sentence = Concat(sentence, " Can Be Located In Directory:");
  output.PrintString(sentence, ItemEnding::Continue);
  output.PrintNumber(dir_number, ItemEnding::EndOfLine);
  // Ends as rows 9 and 10, both blank.
  output.PrintString("", ItemEnding::EndOfLine);
  output.PrintString("", ItemEnding::EndOfLine);
}

}  // namespace lumbrix
