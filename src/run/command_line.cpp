/*
 * Looks at the command line in two separate passes: one finds a text to print in place of a run,
 * the other gathers the options of a run. Unknown arguments pass through both without complaint; a
 * bad count after --nightly= is refused by an exception.
 */
#include "run/command_line.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "version.h"

namespace lumbrix {
namespace {

// The default count and the limits told here are plain text, so a change to NightlyRun's default
// must be repeated by hand.
constexpr std::string_view kUsage =
    "Usage: lumbrix [--nightly[=RESTARTS]]\n"
    "\n"
    "Puts one file of a BBS file area in the spotlight. Reads lumbrix.cfg in the\n"
    "current directory, counts the listing it names, draws a line at random,\n"
    "walks to the file entry there and writes the bulletin file it names, and\n"
    "shows the same entry on the screen. Every other command line is ignored.\n"
    "\n"
    "  --nightly[=N]  for a scheduler: never reads the keyboard, draws anew after\n"
    "                 a failure at most N times (default 32), and ends with\n"
    "                 status 0 when a spotlight was written, 1 when a run got to\n"
    "                 the walk but none wrote one, 2 when none got that far\n"
    "  --help         this text (also -h and /?)\n"
    "  --version      the version\n"
    "\n"
    "  lumbrix-check   tells what a run will make of the files, writing nothing\n"
#if defined(_WIN32)
    "  README.TXT      the configuration, the listing, nightly runs\n";
#else
    "  man lumbrix     the configuration, the listing, nightly runs\n";
#endif

constexpr std::string_view kNightly = "--nightly";

}  // namespace

std::optional<std::string> CommandLineAnswer(int argc, const char* const* argv) {
  // argc counts the program's name too, so "lumbrix --help --nightly" has 3 and gets no answer
  // here.
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h" || argument == "/?") return std::string(kUsage);
  if (argument == "--version") return "lumbrix " + std::string(kVersion) + "\n";
  return std::nullopt;
}

RunOptions RunOptionsOf(int argc, const char* const* argv) {
  RunOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == kNightly) {
      // The last one given wins: after --nightly=5, a bare --nightly puts the default count back.
      options.nightly = NightlyRun{};
    } else if (argument.substr(0, kNightly.size() + 1) == std::string(kNightly) + "=") {
      const std::string_view digits = argument.substr(kNightly.size() + 1);
      int restarts = -1;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), restarts);
      // from_chars stops at the first character that is no digit, so "12x" gives 12 with `end`
      // short of the text's end and is refused. "-1" parses whole and falls to the range test; a
      // number too large for an int sets `error`.
      if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || restarts < 0 ||
          restarts > kLargestNightlyRestarts) {
        throw std::invalid_argument("lumbrix: --nightly=N takes a whole number of restarts from 0 to " +
                                    std::to_string(kLargestNightlyRestarts) + "\n");
      }
      options.nightly = NightlyRun{.restarts = restarts};
    }
  }
  return options;
}

}  // namespace lumbrix
