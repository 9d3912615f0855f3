// Bytes of the board's files shown so that nothing hides: blanks at the
// ends stand inside quotes, tabs, line ends and other control bytes are
// named, and the PC character set's other bytes show as their glyphs or
// as hexadecimal.
#pragma once

#include <string>
#include <string_view>

#include "textio/visible_bytes.h"

namespace lumbrix::check {

// Printable ASCII as it is; tab, carriage return and line feed as <TAB>,
// <CR>, <LF>; every other byte as <xHH> (the run's rule, textio/visible_bytes.h).
using lumbrix::Visible;
// The same between double quotes; a double quote inside shows as <">.
std::string VisibleQuoted(std::string_view bytes);
// A file's name as one word of a shell command, for a fix to paste: between
// single quotes (a quote inside as '\''), "./" before a name that begins
// with "-", then with its bytes made visible as Visible() does.
std::string ShellQuoted(std::string_view name);
// A listing line for the screen: ASCII as it is, bytes from 128 up as their
// code page 437 glyphs in UTF-8, control bytes as <xHH> (tab as <TAB>).
std::string ListingText(std::string_view bytes);
// A number as lumbrix prints it, without the sign character's blank.
std::string NumberShown(float value);
// The columns a UTF-8 text takes: one per character.
std::size_t Columns(std::string_view utf8);
// `utf8` cut to at most `columns` columns, ending in "..." when cut.
std::string Clipped(std::string_view utf8, std::size_t columns);

}  // namespace lumbrix::check
