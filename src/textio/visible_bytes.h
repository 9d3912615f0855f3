// Bytes from a board's files shown so that none of them can act on the
// terminal that shows them: a listing or a configuration must not be able
// to drive the screen of whoever reads the failure log or lumbrix-check's
// report. The one rule for both programs.
#pragma once

#include <string>
#include <string_view>

namespace lumbrix {

// True for the bytes shown as they are: printable ASCII, 32 to 126.
constexpr bool IsShownAsItself(unsigned char byte) { return byte >= 32 && byte < 127; }

// Appends the name of a byte not shown as itself: <TAB>, <CR> and <LF> for
// tab, carriage return and line feed, <xHH> in hexadecimal for any other.
void AppendByteName(unsigned char byte, std::string& out);

// Printable ASCII as it is; every other byte by its name.
std::string Visible(std::string_view bytes);

}  // namespace lumbrix
