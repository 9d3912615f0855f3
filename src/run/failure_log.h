// The failure log of an unattended run: one line on standard error for each
// failure the run traps, saying what failed, what the run was doing, the
// path as written and as the host maps it, and the host's own reason; and
// the fatal report. Written only when standard error is not the terminal,
// whose screen belongs to the run. A failure that comes back on every run is
// written once, and how often it came back when it stops coming. Paths and
// reasons are shown with their control bytes named (textio/visible_bytes.h),
// so that no listing or configuration can drive the terminal showing the log.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "run/run_state.h"
#include "run/steps.h"
#include "textio/run_error.h"

namespace lumbrix {

class FailureLog {
 public:
  FailureLog(Terminal& terminal, FileSystem& files)
      : terminal_(terminal), files_(files), enabled_(!terminal.ErrorIsConsole()) {}

  // A failure trapped at `step`; `config` holds the values read so far.
  void Trapped(const RunError& failure, Step step, const SpotlightConfig& config);
  // The fatal report's line, as the run writes it.
  void Fatal(std::string_view report_line);
  // The process is ending: says how often the last failure came back.
  void Ending();

  // Ends without a spotlight that no failure explains, each told once:
  // line 1 of lumbrix.cfg read as `read` instead of the identification
  // line; the walk met the end of the listing of `line_count` lines.
  void IdentificationDiffers(std::string_view read);
  void WalkEnded(const SpotlightConfig& config, float line_count);
  // The last line of a nightly run: what the night left ("spotlight
  // written: ..." or why not). Put together in fixed storage.
  void NightEnded(std::string_view what, std::string_view detail = {});

  // The text of the lines above, without the line end (exposed for the tests).
  std::string IdentificationLine(std::string_view read) const;
  std::string WalkEndLine(const SpotlightConfig& config, float line_count) const;

  // The line for a failure, without the line end (exposed for the tests).
  std::string Line(const RunError& failure, Step step, const SpotlightConfig& config) const;

 private:
  // Writes a trapped failure's line; the lines on the way to an end are put
  // together in fixed storage instead.
  void Write(const std::string& line);
  void CloseRepeats();

  Terminal& terminal_;
  FileSystem& files_;
  bool enabled_;
  std::string last_;         // the line of the failure last written
  std::size_t repeats_ = 0;  // how often it came back since
};

}  // namespace lumbrix
