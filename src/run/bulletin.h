// The two fixed frames of a run's output: the bulletin file's header lines
// and the report on the screen.
#pragma once

#include "run/run_context.h"

namespace lumbrix {

// Creates BulletinPath anew on channel 3 and writes an empty line, the
// header line naming the date and the directory, and another empty line.
// Channel 3 stays open.
void WriteBulletinHeader(RunContext& run);

// Clears the screen and shows the ten report rows; the cursor is left at the
// start of row 11.
void ShowReport(RunContext& run);

}  // namespace lumbrix
