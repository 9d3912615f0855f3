// The bytes that end, break and fill lines, wherever the text layer reads,
// draws or renders text.
#pragma once

namespace lumbrix {

inline constexpr unsigned char kCarriageReturn = 13;
inline constexpr unsigned char kLineFeed = 10;
inline constexpr unsigned char kBlank = 32;

}  // namespace lumbrix
