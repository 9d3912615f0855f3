// Small readers of the fields that board file lists share: blanks, words,
// dates and sizes, placeholder descriptions and text in UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumbrix::list {

bool IsBlank(char c);
std::string_view TrimRight(std::string_view text);
std::string_view TrimLeft(std::string_view text);
std::string_view Trim(std::string_view text);
// The number of blanks that begin `text`.
std::size_t LeadingBlanks(std::string_view text);
// The text from 1-based `column` on, empty when the line is shorter.
std::string_view FromColumn(std::string_view line, std::size_t column);

// Splits off the first word (up to a blank) of `text`; `rest` is what follows
// the blanks after it.
struct Split {
  std::string_view word;
  std::string_view rest;
};
Split FirstWord(std::string_view text);

// A date written MM/DD/YY, MM-DD-YY or MM/DD/YYYY as the listing's MM-DD-YY;
// nothing when `text` is no such date.
std::optional<std::string> ListingDate(std::string_view text);
// True for a size made of digits and thousands separators ("1,482,113").
bool IsByteCount(std::string_view text);
// The size as the listing shows it: digits without their separators.
std::string ListingSize(std::string_view text);

// True for the descriptions boards write when a file has none ("No
// description available", or the file's own name).
bool IsPlaceholder(std::string_view description, std::string_view name);

// True when `bytes` hold a character of more than one byte in UTF-8 and no
// byte above 127 outside such a character: text that a board wrote in
// UTF-8 rather than code page 437, whose upper bytes seldom form one.
bool LooksLikeUtf8(std::string_view bytes);

// `utf8` in code page 437. A character the code page lacks becomes "?" and
// is told to `lacking` with its code point; a byte that is no UTF-8 is kept.
std::string Cp437FromUtf8(std::string_view utf8, const std::function<void(char32_t)>& lacking);

}  // namespace lumbrix::list
