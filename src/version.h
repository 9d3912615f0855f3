// The version of Lumbrix and lumbrix-check. CMakeLists.txt reads it from
// here for the project and the package.
#pragma once

#include <string_view>

namespace lumbrix {

inline constexpr std::string_view kVersion = "1.0";

}  // namespace lumbrix
