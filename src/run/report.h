// The report on the screen ahead of the entry.
#pragma once

#include "platform/platform.h"
#include "textio/console.h"
#include "textio/text_output.h"

namespace lumbrix {

// Clears the screen and shows the ten report rows: the title, the drawn line
// and the directory twice, once with the date. The cursor is left at the
// start of row 11.
void ShowReport(float picked_line, float dir_number, Console& console, TextOutput& output, Clock& clock);

}  // namespace lumbrix
