/*
 * Turns a command line into an exit status and two texts. RunCheckCommand does the work on the
 * file system and inspector it is handed and prints nothing itself, so it can run without the real
 * host. RunCheck supplies the host's own, writes the texts to the standard streams and passes the
 * status on.
 */
#include "check/check_command.h"

#include <cstdio>

#include "check/board_check.h"
#include "check/report_json.h"
#include "check/report_text.h"
#include "check/visible_bytes.h"
#include "version.h"

namespace lumbrix::check {
namespace {

constexpr std::string_view kUsage =
    "Usage: lumbrix-check [--json]\n"
    "\n"
    "Run in a board's directory, it reads lumbrix.cfg exactly as lumbrix does,\n"
    "follows the listing and the bulletin paths it names, and works out every\n"
    "line a run can draw. It writes nothing; it prints a report and a verdict.\n"
    "\n"
    "  --json     the same facts as one JSON object\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Exit status: 0 when every run gives a spotlight, 1 when some draws give\n"
    "none (they go into recovery or leave the header alone), when entries that\n"
    "draws write hold control codes, when the draws favour a few entries, or\n"
    "when lumbrix.cfg or the listing is a FIFO or a device, which it does not\n"
    "read; 2 when every run fails, 3 for a command line it does not take.\n"
    "\n"
    "See lumbrix-check(1) and lumbrix(1).\n";

}  // namespace

CommandResult RunCheckCommand(const std::vector<std::string_view>& args, FileSystem& files, PathInspector& paths) {
  bool json = false;
  // Help and version are taken only when they stand alone: "--json --help" ends at the unknown
  // argument text, naming --help. Repeating --json does no harm. A bad argument returns before any
  // check runs.
  for (std::string_view arg : args) {
    if (arg == "--help" && args.size() == 1) return {0, std::string(kUsage), {}};
    if (arg == "--version" && args.size() == 1) return {0, "lumbrix-check " + std::string(kVersion) + "\n", {}};
    if (arg == "--json") {
      json = true;
      continue;
    }
    return {kUsageError, {}, "lumbrix-check: unknown argument \"" + Visible(arg) + "\"; try lumbrix-check --help\n"};
  }
  const CheckReport report = CheckBoard(files, paths);
  return {report.status, json ? ReportJson(report) : ReportText(report), {}};
}

int RunCheck(int argc, char** argv) {
  // With argc 0 there is no program name to skip, and the range stays empty.
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  InspectionHost& host = HostInspection();
  const CommandResult result = RunCheckCommand(args, host.files, host.paths);
  std::fwrite(result.output.data(), 1, result.output.size(), stdout);
  std::fwrite(result.errors.data(), 1, result.errors.size(), stderr);
  // Buffered output may fail only when flushed, so a failed flush replaces the check's status: a
  // report that did not get out must not end in success.
  return std::fflush(stdout) == 0 ? result.status : kEveryRunFails;
}

}  // namespace lumbrix::check
