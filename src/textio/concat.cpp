/*
 * Checks the combined length before reserving memory, so an oversized result raises early, while
 * exactly 32767 characters still pass.
 */
#include "textio/concat.h"

#include "textio/run_error.h"

namespace lumbrix {

std::string Concat(std::string_view a, std::string_view b) {
  if (a.size() + b.size() > kMaxStringLength) throw RunError(errors::kIllegalFunctionCall);
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a).append(b);
  return joined;
}

}  // namespace lumbrix
