// Memory held back from the start, so that running out of memory still ends
// with its report: the first allocation that fails gives the reserve back
// before std::bad_alloc is raised, so raising it, the fatal report and the
// closing prompt have room even when nothing else is left.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

// Below the size the allocator maps on its own, so that the reserve, given
// back, serves the small allocations that follow.
constexpr std::size_t kReserveBytes = 64 * 1024;

void* reserve = nullptr;

void GiveBackReserve() {
  std::free(reserve);
  reserve = nullptr;
  std::set_new_handler(nullptr);  // from here on a failure raises at once
  throw std::bad_alloc();
}

}  // namespace

bool HoldMemoryReserve() {
  if (reserve != nullptr) return true;
  reserve = std::malloc(kReserveBytes);
  if (reserve == nullptr) return false;
  std::set_new_handler(GiveBackReserve);
  return true;
}

void RefuseToStart(std::string_view message) {
  for (std::string_view line : {message, std::string_view("\r\n")}) {
    while (!line.empty()) {
      const ssize_t put = ::write(STDOUT_FILENO, line.data(), line.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      line.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  std::exit(0);
}

}  // namespace lumbrix::posix
