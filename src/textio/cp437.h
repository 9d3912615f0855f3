// The PC character set (code page 437) as the terminal shows it: every one of
// the 256 codes has a glyph, the control codes included, and the keyboard's
// UTF-8 characters map back to codes where the set has them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumbrix {

// The Unicode code point of a code's glyph. Codes 0 and 255 are blanks.
char32_t Cp437CodePoint(std::uint8_t code);

// The glyph of a code as UTF-8 bytes, ready to send to the terminal.
std::string_view Cp437Glyph(std::uint8_t code);

// The code whose glyph is `code_point`, or nothing when the set lacks it.
// Code 0 is never given back: a blank is 32.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t code_point);

// Appends `code_point` to `out` as UTF-8.
void AppendUtf8(char32_t code_point, std::string& out);

}  // namespace lumbrix
