// The character rules for a path given to OpenChannel, checked before the
// path reaches the file system (which maps it onto the host's names).
#pragma once

#include <string_view>

namespace lumbrix {

// Raises 52 for an empty path and 64 for a byte no file name may hold: the
// wildcards, control bytes, bytes from 127 up, the separators of command
// lines and lists, and a colon anywhere but after a leading drive letter.
void CheckChannelPath(std::string_view path);

}  // namespace lumbrix
