#include "list/list_command.h"

#include <cstdio>

#include "version.h"

namespace lumbrix::list {
namespace {

constexpr std::string_view kUsage =
    "Usage: lumbrix-list [--from NAME] [INPUT [OUTPUT]]\n"
    "\n"
    "Reads a board's file list and writes it as a Lumbrix listing.\n"
    "\n"
    "See lumbrix-list(1).\n";

}  // namespace

int RunList(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("lumbrix-list %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
    return 0;
  }
  std::fputs("lumbrix-list: not ready; try lumbrix-list --help\n", stderr);
  return 2;
}

}  // namespace lumbrix::list
