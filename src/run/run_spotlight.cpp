#include "run/run_spotlight.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "run/bulletin.h"
#include "run/config.h"
#include "run/entry.h"
#include "run/fatal_report.h"
#include "run/listing.h"
#include "run/run_context.h"

namespace lumbrix {
namespace {

constexpr std::string_view kRecoveryLine1 = "Whoops... Miscalculated - Re-Calculating!";
constexpr std::string_view kRecoveryLine2 = "Or Something Is Wrong With Your File, Press ESC To Abort, Please.";
constexpr std::string_view kClosingPrompt = "Hit any key to return to system";
constexpr std::string_view kEscape = "\x1b";
// Passes counted before the restart: the test sees 0 to 30.
constexpr float kLastRetry = 30;
constexpr auto kClosingPromptPause = std::chrono::milliseconds(250);

class Spotlight {
 public:
  explicit Spotlight(Platform& platform) : run_(platform) {}

  [[noreturn]] void Run();

 private:
  [[noreturn]] void RunSequence();
  void Trap(const RunError& failure);
  void RecoveryHandler();
  void RestartRun();
  [[noreturn]] void EndRun();
  [[noreturn]] void FatalReport(const RunError& failure);
  [[noreturn]] void EndRunFromStopTrapping();
  void WriteFatalReport(const RunError& failure);
  void BeginNewLine();
  void ClosingPrompt();

  RunContext run_;
  bool RecoveryArmed = false;
  bool Recovering = false;
  std::optional<RecordedFailure> recorded_;
};

void Spotlight::Run() {
  try {
    for (;;) {
      try {
        RunSequence();
      } catch (const RunError& failure) {
        Trap(failure);
      }
      try {
        RecoveryHandler();
      } catch (const RunError& failure) {
        FatalReport(failure);
      }
    }
  } catch (const InputExhausted&) {
    // Standard input has run dry: nobody is left to press ESC.
    EndRunFromStopTrapping();
  } catch (const std::bad_alloc&) {
    // The host's own memory gave out: never trapped, always reported.
    FatalReport(RunError(errors::kOutOfMemory));
  }
}

void Spotlight::RunSequence() {
  RunState& state = run_.state;
  ChannelTable& channels = run_.channels;

  run_.At(labels::kNone, Step::kStartClearScreen);
  run_.console.ClearScreen();
  RecoveryArmed = true;
  state.LineCount = 0;
  run_.At(labels::kNone, Step::kStartCloseChannels);
  channels.CloseAllChannels();

  run_.At(labels::kNone, Step::kReadConfig);
  if (!ReadConfig(run_)) {
    run_.At(labels::kNone, Step::kEndCloseChannels);
    channels.CloseAllChannels();
    EndRun();
  }
  run_.At(labels::kNone, Step::kCountListing);
  CountListing(run_);
  run_.At(labels::kNone, Step::kWriteBulletinHeader);
  WriteBulletinHeader(run_);
  PickLine(run_);  // marks the draw's own steps
  run_.At(labels::kAfterDraw, Step::kOpenListing);
  channels.OpenChannel(state.config.ListingPath, kWalkChannel, ChannelMode::kInput);
  run_.At(labels::kAfterDraw, Step::kShowReport);
  ShowReport(run_);
  run_.At(labels::kAfterDraw, Step::kExtractEntry);
  ExtractEntry(run_);  // both ways of its end close the run the same way
  run_.At(labels::kAfterDraw, Step::kEndCloseChannels);
  channels.CloseAllChannels();
  EndRun();
}

// The failure dispatch: trap the failure, or report it and end.
void Spotlight::Trap(const RunError& failure) {
  bool trappable = RecoveryArmed && !Recovering && failure.number() >= 1 && failure.number() <= 255;
  if (!trappable) FatalReport(failure);
  recorded_ = RecordedFailure{failure, run_.label, run_.step};
  Recovering = true;
  run_.output.ResetTarget();
}

// Passes until ESC ends the program or the 31st pass restarts the run. No
// pass waits for anything, and none looks at the failure's number.
void Spotlight::RecoveryHandler() {
  RunState& state = run_.state;
  for (;;) {
    run_.At(labels::kRecoveryStart, Step::kRecoveryCloseChannels);
    run_.channels.CloseAllChannels();
    run_.At(labels::kRecoveryStart, Step::kRecoveryPlaceCursor);
    run_.console.PlaceCursor(1, 2);
    run_.At(labels::kRecoveryStart, Step::kRecoveryWriteLines);
    run_.output.PrintString("", ItemEnding::EndOfLine);
    run_.output.PrintString(kRecoveryLine1, ItemEnding::EndOfLine);
    run_.output.PrintString(kRecoveryLine2, ItemEnding::EndOfLine);

    run_.At(labels::kRecoveryPoll, Step::kRecoveryPollKey);
    state.RecoveryKey = run_.console.PollKey();
    if (state.RecoveryKey == kEscape) {
      run_.At(labels::kRecoveryPoll, Step::kEndCloseChannels);
      run_.channels.CloseAllChannels();
      EndRun();
    }

    run_.At(labels::kRecoveryTest, Step::kRecoveryTestRetries);
    if (state.RetryCount == kLastRetry) {
      RestartRun();
      return;
    }
    run_.At(labels::kRecoveryCount, Step::kRecoveryCountRetry);
    state.RetryCount += 1;
    run_.At(labels::kRecoveryLoop, Step::kRecoveryNextPass);
  }
}

// Back to a clean state; only the generator, the screen, unread keys and
// what stands on disk carry over.
void Spotlight::RestartRun() {
  run_.At(labels::kRecoveryTest, Step::kRestartCloseChannels);
  run_.channels.CloseAllChannels();
  run_.state = RunState{};
  RecoveryArmed = false;
  Recovering = false;
  recorded_.reset();
}

// An ordinary end: nothing more is written.
void Spotlight::EndRun() {
  recorded_.reset();
  EndRunFromStopTrapping();
}

// Ends the process. A failure from here on is reported, not trapped; the
// report leaves the channel that failed closed, so this loop ends.
void Spotlight::EndRunFromStopTrapping() {
  RecoveryArmed = false;
  for (;;) {
    try {
      run_.channels.CloseAllChannels();
      break;
    } catch (const RunError& failure) {
      WriteFatalReport(failure);
    }
  }
  Console& console = run_.console;
  if (recorded_ && !console.InputRedirected() && !console.OutputRedirected()) ClosingPrompt();
  console.Flush();
  run_.platform.terminal.Restore();
  run_.platform.process.Exit(0);
  std::abort();  // Exit never returns
}

void Spotlight::FatalReport(const RunError& failure) {
  WriteFatalReport(failure);
  EndRunFromStopTrapping();
}

void Spotlight::WriteFatalReport(const RunError& failure) {
  recorded_ = RecordedFailure{failure, run_.label, run_.step};
  run_.output.ResetTarget();
  BeginNewLine();
  run_.console.Write(FatalReportLine(*recorded_));
  BeginNewLine();
}

// Moves to the start of a line unless the output already stands there.
void Spotlight::BeginNewLine() {
  if (run_.console.CellsUsed() > 0) run_.console.LineEnd();
}

void Spotlight::ClosingPrompt() {
  Console& console = run_.console;
  BeginNewLine();
  console.Write(kClosingPrompt);
  console.Flush();
  run_.platform.clock.Pause(kClosingPromptPause);
  console.DiscardKeys();
  console.WaitForKey();
  BeginNewLine();
}

}  // namespace

void RunSpotlight() { RunSpotlight(PosixPlatform()); }

void RunSpotlight(Platform& platform) {
  Spotlight spotlight(platform);
  spotlight.Run();
}

}  // namespace lumbrix
