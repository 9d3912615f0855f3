// The console's key events turned into the bytes a terminal sends for the
// same keys (console_keys.h), so that the one key decoder reads the Windows
// console as it reads a POSIX terminal.
#pragma once

#include <windows.h>

#include <string>

namespace lumbrix::windows {

// The bytes one key event stands for: none for a key going up or a key
// alone of no meaning (Shift, Ctrl, Caps Lock), once per repeat otherwise.
// The ESC key gives the character 27 also when its event carries none, as
// Wine's console reports a lone ESC.
std::string KeyEventBytes(const KEY_EVENT_RECORD& key);

}  // namespace lumbrix::windows
