// Conversion of a number field's bytes to a value: decimal with an optional
// E or D exponent, &H hexadecimal, &O and & octal, and the type marks.
#pragma once

#include <string_view>

namespace lumbrix {

// Converts the bytes of one number field. Only the first 255 bytes are
// looked at; a text with no digit gives 0. Raises RunError 6 when the value
// lies beyond single precision, 13 when a type mark does not fit the number.
float ConvertNumberField(std::string_view field);

}  // namespace lumbrix
