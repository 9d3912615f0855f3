/*
 * Turns bytes into printable ASCII in one pass: Visible keeps a printable byte and has
 * AppendByteName append the name of any other to the same string.
 */
#include "textio/visible_bytes.h"

namespace lumbrix {

void AppendByteName(unsigned char byte, std::string& out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  switch (byte) {
    case '\t': out += "<TAB>"; return;
    case '\r': out += "<CR>"; return;
    case '\n': out += "<LF>"; return;
    default:
      out += "<x";
      // High four bits first: byte 27 gives 1 and 11, so <x1B>.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
      out += '>';
  }
}

std::string Visible(std::string_view bytes) {
  std::string out;
  // Only a lower bound, since a named byte takes four or five characters.
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsShownAsItself(byte)) {
      out += c;
    } else {
      AppendByteName(byte, out);
    }
  }
  return out;
}

}  // namespace lumbrix
