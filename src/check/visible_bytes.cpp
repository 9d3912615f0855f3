/*
 * Turns raw file bytes into printable text, and measures or cuts the result. The quoting and
 * listing functions take the bytes as they stand in the file, while Columns() and Clipped() expect
 * UTF-8, so conversion comes before measuring.
 */
#include "check/visible_bytes.h"

#include "textio/cp437.h"
#include "textio/number_text.h"

namespace lumbrix::check {
namespace {

// Visible(), with a double quote shown as <">.
std::string ShownInQuotes(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // Tested before IsShownAsItself(), which would let the quote through and make it look like the
    // closing one.
    if (byte == '"') {
      out += "<\">";
    } else if (IsShownAsItself(byte)) {
      out += c;
    } else {
      AppendByteName(byte, out);
    }
  }
  return out;
}

}  // namespace

// Appended piece by piece: GCC 12 mistakes a join of short strings for an
// overlapping copy in optimised builds.
std::string VisibleQuoted(std::string_view bytes) {
  std::string out(1, '"');
  out.append(ShownInQuotes(bytes));
  out.push_back('"');
  return out;
}

// The quoting works on the raw bytes, so Visible() comes last. The name -it's becomes
// './-it'\''s'.
std::string ShellQuoted(std::string_view name) {
  std::string quoted(1, '\'');
  if (name.starts_with('-')) quoted.append("./");
  for (char c : name) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return Visible(quoted);
}

std::string ListingText(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsShownAsItself(byte)) {
      out += c;
    } else if (byte >= 128) {
      AppendUtf8(Cp437CodePoint(byte), out);
    } else {
      AppendByteName(byte, out);
    }
  }
  return out;
}

std::string NumberShown(float value) {
  std::string text = NumberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::size_t Columns(std::string_view utf8) {
  std::size_t columns = 0;
  for (char c : utf8) {
    // Bytes of the form 10xxxxxx continue a character, so the three bytes E2 94 82 count once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  }
  return columns;
}

std::string Clipped(std::string_view utf8, std::size_t columns) {
  if (Columns(utf8) <= columns) return std::string(utf8);
  const std::size_t keep = columns >= 3 ? columns - 3 : 0;
  std::size_t seen = 0;
  std::size_t i = 0;
  for (; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      // Stops at the first byte of the first character dropped, so none is split: 100 columns cut
      // to 80 keep 77 and the dots.
      if (seen == keep) break;
      ++seen;
    }
  }
  return std::string(utf8.substr(0, i)) + "...";
}

}  // namespace lumbrix::check
