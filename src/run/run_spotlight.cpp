#include "run/run_spotlight.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>

#include "run/bulletin.h"
#include "run/command_line.h"
#include "run/config.h"
#include "run/entry.h"
#include "run/failure_log.h"
#include "run/fatal_report.h"
#include "run/listing.h"
#include "run/random.h"
#include "run/report.h"
#include "run/run_options.h"
#include "run/run_state.h"
#include "run/steps.h"
#include "run/text_layer.h"
#include "textio/run_error.h"
#include "textio/visible_bytes.h"

namespace lumbrix {
namespace {

constexpr std::string_view kRecoveryLine1 = "Whoops... Miscalculated - Re-Calculating!";
constexpr std::string_view kRecoveryLine2 = "Or Something Is Wrong With Your File, Press ESC To Abort, Please.";
constexpr std::string_view kClosingPrompt = "Hit any key to return to system";
constexpr std::string_view kEscape = "\x1b";
// Passes counted before the restart: the test sees 0 to 30.
constexpr float kLastRetry = 30;
constexpr auto kClosingPromptPause = std::chrono::milliseconds(250);
// A recovery pass waits this long for a key at the keyboard, so that a cycle
// that never ends leaves the processor to the host's other work. A key acts
// as soon as it comes; with standard input redirected a pass waits for nothing.
constexpr auto kRecoveryKeyWait = std::chrono::milliseconds(10);

// The run sequence with its recovery, restart and ends. It owns the run
// state and hands each step only what that step reads or writes.
class Spotlight {
 public:
  Spotlight(Platform& platform, const RunOptions& options)
      : host_(platform), text_(platform), log_(platform.terminal, platform.files), nightly_(options.nightly) {}

  [[noreturn]] void Run();

 private:
  [[noreturn]] void RunSequence();
  void DispatchFailure(const RunError& failure);
  void RecoveryHandler();
  void RestartRun();
  [[noreturn]] void EndRun();
  [[noreturn]] void FatalReport(int number);
  [[noreturn]] void CloseAndExit();
  void WriteFatalReport(int number);
  void BeginNewLine();
  void ClosingPrompt();
  std::string PollKey();
  [[noreturn]] void EndNight(int status, std::string_view what, std::string_view detail = {});
  int NightStatusWithoutSpotlight() const { return reached_walk_ ? kNightNoSpotlight : kNightNeverWalked; }

  Platform& host_;
  TextLayer text_;
  FailureLog log_;
  StepTracker steps_;
  RunState state_;
  std::uint32_t random_state_ = kInitialRandomState;  // survives restarts
  bool recovery_armed_ = false;                       // failures are trapped
  bool recovering_ = false;                           // a failure has been trapped
  std::optional<RecordedFailure> recorded_;
  // A nightly run's bound and what its runs came to; they survive restarts.
  std::optional<NightlyRun> nightly_;
  int restarts_ = 0;
  bool reached_walk_ = false;
  int exit_status_ = 0;
  std::optional<std::string_view> night_end_;  // the night's last log line, a text of the program's own
  std::string night_detail_;                   // and what follows it there
};

void Spotlight::Run() {
  try {
    for (;;) {
      try {
        RunSequence();
      } catch (const RunError& failure) {
        DispatchFailure(failure);
      }
      try {
        RecoveryHandler();
      } catch (const RunError& failure) {
        FatalReport(failure.number());
      }
    }
  } catch (const InputExhausted&) {
    // Standard input has run dry: nobody is left to press ESC.
    CloseAndExit();
  } catch (const std::bad_alloc&) {
    // The host's own memory gave out: never trapped, always reported.
    FatalReport(errors::kOutOfMemory);
  }
}

void Spotlight::RunSequence() {
  ChannelTable& channels = text_.channels;
  Console& console = text_.console;
  TextOutput& output = text_.output;
  Clock& clock = host_.clock;

  steps_.Perform(Step::kStartClearScreen, [&] { console.ClearScreen(); });
  recovery_armed_ = true;
  steps_.Perform(Step::kStartCloseChannels, [&] { channels.CloseAllChannels(); });

  std::string identification_read;
  std::optional<SpotlightConfig> config =
      steps_.Perform(Step::kReadConfig, [&] { return ReadConfig(channels, console, output, &identification_read); });
  if (!config) {
    steps_.Perform(Step::kMismatchCloseChannels, [&] { channels.CloseAllChannels(); });
    log_.IdentificationDiffers(identification_read);
    if (nightly_)
      EndNight(NightStatusWithoutSpotlight(), "no spotlight: line 1 of lumbrix.cfg is not the identification line");
    EndRun();
  }
  state_.config = std::move(*config);
  const SpotlightConfig& values = state_.config;

  // Made afresh by every run: a failed count and a restart leave nothing
  // of it behind for the walk.
  ListingCount listing =
      steps_.Perform(Step::kCountListing, [&] { return CountListing(channels, values.ListingPath); });
  state_.LineCount = listing.lines;
  steps_.Perform(Step::kWriteBulletinHeader, [&] { WriteBulletinHeader(values, channels, output, clock); });
  state_.PickedLine = PickLine(state_.LineCount, random_state_, clock, steps_);
  steps_.Perform(Step::kOpenListing, [&] { OpenListingForWalk(channels, values.ListingPath, std::move(listing)); });
  steps_.Perform(Step::kShowReport, [&] { ShowReport(state_.PickedLine, values.DirNumber, console, output, clock); });
  // Both ways the walk ends close the run the same way.
  reached_walk_ = true;
  std::string entry_line;
  const WalkEnd end = steps_.Perform(Step::kExtractEntry, [&] {
    return ExtractEntry(state_.PickedLine, values.SkipOffset, channels, output, &entry_line);
  });
  steps_.Perform(Step::kEndCloseChannels, [&] { channels.CloseAllChannels(); });
  if (end == WalkEnd::kListingEnded) {
    log_.WalkEnded(values, state_.LineCount);
    if (nightly_) EndNight(kNightNoSpotlight, "no spotlight: the walk met the end of the listing");
  } else if (nightly_) {
    // The entry's file name, and the bulletin that now holds it.
    const std::string_view entry(entry_line);
    EndNight(kNightSpotlight,
             "spotlight written: ", Visible(entry.substr(0, entry.find(' '))) + ", " + Visible(values.BulletinPath));
  }
  EndRun();
}

// Traps the failure, or reports it and ends when it cannot be trapped.
void Spotlight::DispatchFailure(const RunError& failure) {
  const bool trappable = recovery_armed_ && !recovering_ && failure.number() >= 1 && failure.number() <= 255;
  if (!trappable) FatalReport(failure.number());
  log_.Trapped(failure, steps_.current(), state_.config);
  recorded_ = RecordedFailure{failure.number(), steps_.current()};
  recovering_ = true;
  text_.output.ResetTarget();
}

// Passes until ESC ends the program or the 31st pass restarts the run. A
// pass waits for nothing but a key, and none looks at the failure's number.
void Spotlight::RecoveryHandler() {
  ChannelTable& channels = text_.channels;
  Console& console = text_.console;
  TextOutput& output = text_.output;
  for (;;) {
    steps_.Perform(Step::kRecoveryCloseChannels, [&] { channels.CloseAllChannels(); });
    steps_.Perform(Step::kRecoveryPlaceCursor, [&] { console.PlaceCursor(1, 2); });
    steps_.Perform(Step::kRecoveryWriteLines, [&] {
      output.PrintString("", ItemEnding::EndOfLine);
      output.PrintString(kRecoveryLine1, ItemEnding::EndOfLine);
      output.PrintString(kRecoveryLine2, ItemEnding::EndOfLine);
    });

    const std::string key = steps_.Perform(Step::kRecoveryPollKey, [&] { return PollKey(); });
    if (nightly_ && restarts_ == nightly_->restarts) {
      steps_.Perform(Step::kEscapeCloseChannels, [&] { channels.CloseAllChannels(); });
      EndNight(NightStatusWithoutSpotlight(), restarts_ == 0 ? "no spotlight: the run failed" : "no spotlight: all ",
               restarts_ == 0 ? std::string() : std::to_string(restarts_ + 1) + " runs failed");
    }
    if (key == kEscape) {
      steps_.Perform(Step::kEscapeCloseChannels, [&] { channels.CloseAllChannels(); });
      EndRun();
    }

    const bool last_pass = steps_.Perform(Step::kRecoveryTestRetries, [&] { return state_.RetryCount == kLastRetry; });
    if (last_pass) {
      RestartRun();
      return;
    }
    steps_.Perform(Step::kRecoveryCountRetry, [&] { state_.RetryCount += 1; });
    steps_.Perform(Step::kRecoveryNextPass, [] {});
  }
}

// Back to a clean state; only the generator, the screen, unread keys and
// what stands on disk carry over.
void Spotlight::RestartRun() {
  steps_.Perform(Step::kRestartCloseChannels, [&] { text_.channels.CloseAllChannels(); });
  ++restarts_;
  state_ = RunState{};
  recovery_armed_ = false;
  recovering_ = false;
  recorded_.reset();
}

// An ordinary end: nothing more is written.
void Spotlight::EndRun() {
  recorded_.reset();
  CloseAndExit();
}

// Ends the process. A failure from here on is reported, not trapped; the
// report leaves the channel that failed closed, so this loop ends.
void Spotlight::CloseAndExit() {
  recovery_armed_ = false;
  for (;;) {
    try {
      text_.channels.CloseAllChannels();
      break;
    } catch (const RunError& failure) {
      WriteFatalReport(failure.number());
    }
  }
  log_.Ending();
  if (night_end_) log_.NightEnded(*night_end_, night_detail_);
  Console& console = text_.console;
  if (recorded_ && !nightly_ && !console.InputRedirected() && !console.OutputRedirected()) ClosingPrompt();
  console.Flush();
  host_.terminal.Restore();
  host_.process.Exit(exit_status_);
  std::abort();  // Exit never returns
}

void Spotlight::FatalReport(int number) {
  WriteFatalReport(number);
  if (nightly_) EndNight(NightStatusWithoutSpotlight(), "no spotlight: a failure in the recovery ended the run");
  CloseAndExit();
}

// A nightly run never reads the keyboard: every poll finds no key, after
// the wait a pass makes for one, so that each restart draws at another
// hundredth of a second.
std::string Spotlight::PollKey() {
  if (!nightly_) return text_.console.PollKey(kRecoveryKeyWait);
  host_.clock.Pause(kRecoveryKeyWait);
  return {};
}

// The end of a nightly run: its status, and its last log line, written
// once what is still open is closed, as at every end.
void Spotlight::EndNight(int status, std::string_view what, std::string_view detail) {
  exit_status_ = status;
  night_end_ = what;
  night_detail_ = detail;
  recorded_.reset();
  CloseAndExit();
}

void Spotlight::WriteFatalReport(int number) {
  recorded_ = RecordedFailure{number, steps_.current()};
  text_.output.ResetTarget();
  BeginNewLine();
  const FatalReportLine line(*recorded_);
  text_.console.Write(line.text());
  BeginNewLine();
  log_.Fatal(line.text());
}

// Moves to the start of a line unless the output already stands there.
void Spotlight::BeginNewLine() {
  if (text_.console.CellsUsed() > 0) text_.console.LineEnd();
}

void Spotlight::ClosingPrompt() {
  Console& console = text_.console;
  BeginNewLine();
  console.Write(kClosingPrompt);
  console.Flush();
  host_.clock.Pause(kClosingPromptPause);
  console.DiscardKeys();
  console.WaitForKey();
  BeginNewLine();
}

}  // namespace

void RunSpotlight() { RunSpotlight(HostPlatform()); }

void RunSpotlight(int argc, char** argv) {
  if (const std::optional<std::string> text = CommandLineAnswer(argc, argv)) {
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
  }
  RunOptions options;
  try {
    options = RunOptionsOf(argc, argv);
  } catch (const std::invalid_argument& refused) {
    std::fputs(refused.what(), stderr);
    std::exit(kNightNeverWalked);
  }
  RunSpotlight(HostPlatform(), options);
}

void RunSpotlight(Platform& platform) { RunSpotlight(platform, RunOptions{}); }

void RunSpotlight(Platform& platform, const RunOptions& options) {
  std::optional<Spotlight> spotlight;
  try {
    spotlight.emplace(platform, options);
  } catch (const std::bad_alloc&) {
    // Too little memory to set up the text layer: no step runs. The
    // message stands on a line of its own; the end is an ordinary one.
    platform.terminal.WriteOutput(MessageText(errors::kOutOfMemory));
    platform.terminal.WriteOutput("\r\n");
    platform.terminal.Restore();
    platform.process.Exit(0);
  }
  spotlight->Run();
}

}  // namespace lumbrix
