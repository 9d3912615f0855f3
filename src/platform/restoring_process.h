// Ending the process the same way on every host: the terminal is given back
// before exit() flushes and runs the exit handlers.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace lumbrix {

// Exit restores `terminal` first; `terminal` must outlive the process object.
std::unique_ptr<Process> MakeRestoringProcess(Terminal& terminal);

}  // namespace lumbrix
