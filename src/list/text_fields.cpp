/*
 * Cuts fields out of a line of a file list and brings dates, sizes and text to the listing's form.
 * The functions share no state: the trimming and splitting ones return views into the caller's
 * text, which must outlive them, while those that rewrite return strings of their own. FirstWord
 * is the step a reader repeats, taking a word and going on with `rest`. LooksLikeUtf8 only judges
 * and Cp437FromUtf8 converts without asking it, so the choice lies with the caller.
 */
#include "list/text_fields.h"

#include <array>

#include "textio/cp437.h"

namespace lumbrix::list {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// The descriptions that stand for none, as boards write them.
constexpr std::array<std::string_view, 4> kPlaceholders = {
    "No description available",
    "No ID File Found For This Archive File.",
    "No description",
    "No description given",
};

// Folds A to Z only; bytes above 127 must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

// Counts spaces alone: a tab ends the count, although IsBlank accepts it.
std::size_t LeadingBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] == ' ') ++n;
  return n;
}

std::string_view FromColumn(std::string_view line, std::size_t column) {
  // Column 0 is read as column 1, which keeps the subtraction from wrapping round.
  const std::size_t at = column == 0 ? 0 : column - 1;
  return at >= line.size() ? std::string_view{} : line.substr(at);
}

// Leading blanks are not skipped: they give an empty word, with the trimmed text in `rest`.
// Callers trim first where blanks may lead.
Split FirstWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return {text.substr(0, end), TrimLeft(text.substr(end))};
}

std::optional<std::string> ListingDate(std::string_view text) {
  // The two lengths allowed keep the fixed places read below inside the text. Only the shape is
  // tested, not the calendar.
  if (text.size() != 8 && text.size() != 10) return std::nullopt;
  const char separator = text[2];
  if ((separator != '/' && separator != '-') || text[5] != separator) return std::nullopt;
  const std::string_view month = text.substr(0, 2);
  const std::string_view day = text.substr(3, 2);
  const std::string_view year = text.substr(6);
  if (!AllDigits(month) || !AllDigits(day) || !AllDigits(year)) return std::nullopt;
  std::string date(month);
  date += '-';
  date += day;
  date += '-';
  // The last two digits serve both year forms: "03/04/1995" and "03/04/95" both give "03-04-95".
  date += year.substr(year.size() - 2);
  return date;
}

bool IsByteCount(std::string_view text) {
  if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back())) return false;
  for (char c : text) {
    if (!IsDigit(c) && c != ',') return false;
  }
  return true;
}

std::string ListingSize(std::string_view text) {
  if (!IsByteCount(text)) return std::string(text);
  std::string digits;
  for (char c : text) {
    if (c != ',') digits += c;
  }
  return digits;
}

bool IsPlaceholder(std::string_view description, std::string_view name) {
  const std::string_view text = Trim(description);
  // Without the test for an empty name, an empty description would equal it and count as a
  // placeholder.
  if (!name.empty() && EqualIgnoringCase(text, name)) return true;
  for (std::string_view placeholder : kPlaceholders) {
    // A match at the start is enough, so wording after the phrase does not matter; letter case
    // does.
    if (text.starts_with(placeholder)) return true;
  }
  return false;
}

bool LooksLikeUtf8(std::string_view bytes) {
  bool multibyte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // 0x80 to 0xC1 cannot begin a character: they are continuation bytes or leads of overlong
    // forms.
    const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      // Two line-drawing bytes 0xC4 0xC4 of code page 437 fail here, since the second is no
      // continuation byte; 0xC3 0xA9 passes.
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    multibyte = true;
    i += length;
  }
  return multibyte;
}

std::string Cp437FromUtf8(std::string_view utf8, const std::function<void(char32_t)>& lacking) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // The mask keeps the lead's payload and each further byte adds six bits: 0xC3 0xA9 gives 3,
    // then 3 * 64 + 41 = 233, U+00E9.
    char32_t code_point = lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
    bool valid = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (!valid) {
      // Only the lead is passed over, so the bytes after it are read afresh and a good character
      // among them is still found.
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    i += length;
    // The codes below 32 have glyphs too, but a terminal acts on them.
    if (const auto code = Cp437FromCodePoint(code_point); code && *code >= 0x20) {
      out += static_cast<char>(*code);
    } else {
      out += '?';
      lacking(code_point);
    }
  }
  return out;
}

}  // namespace lumbrix::list
