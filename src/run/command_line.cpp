#include "run/command_line.h"

#include <string_view>

#include "version.h"

namespace lumbrix {
namespace {

constexpr std::string_view kUsage =
    "Usage: lumbrix\n"
    "\n"
    "Puts one file of a BBS file area in the spotlight. Reads lumbrix.cfg in the\n"
    "current directory, counts the listing it names, draws a line at random,\n"
    "walks to the file entry there and writes the bulletin file it names, and\n"
    "shows the same entry on the screen. Takes no options: every other command\n"
    "line is ignored.\n"
    "\n"
    "  lumbrix-check   tells what a run will make of the files, writing nothing\n"
    "  man lumbrix     the configuration, the listing, nightly runs\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n";

}  // namespace

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help") return std::string(kUsage);
  if (argument == "--version") return "lumbrix " + std::string(kVersion) + "\n";
  return std::nullopt;
}

}  // namespace lumbrix
