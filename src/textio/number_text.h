// The text form of a printed number: a sign character and up to 7
// significant digits, fixed or with an exponent.
#pragma once

#include <string>

namespace lumbrix {

// The text form of a single-precision value: a sign character (space or
// minus) and up to 7 significant digits, fixed or with an exponent. An
// infinity gives " INF" or "-INF", a NaN " NAN"; the run never prints either.
std::string NumberText(float value);

}  // namespace lumbrix
