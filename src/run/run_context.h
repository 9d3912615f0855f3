// Everything a step of the run works with: the host, the text layer built on
// it, the run state, the random generator and where in the run we stand.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "run/run_state.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/text_output.h"

namespace lumbrix {

// Steps of the run, each with a fixed number that the fatal report shows
// as the second half of the failing step's location.
enum class Step : std::uint16_t {
  kNone = 0,
  kStartClearScreen,
  kStartCloseChannels,
  kReadConfig,
  kCountListing,
  kWriteBulletinHeader,
  kDraw,
  kSecondDraw,
  kOpenListing,
  kShowReport,
  kExtractEntry,
  kEndCloseChannels,
  kRecoveryCloseChannels,
  kRecoveryPlaceCursor,
  kRecoveryWriteLines,
  kRecoveryPollKey,
  kRecoveryTestRetries,
  kRestartCloseChannels,
  kRecoveryCountRetry,
  kRecoveryNextPass,
};

// The group labels of the run's steps. The steps ahead of 4444 carry none.
namespace labels {
inline constexpr int kNone = 0;
inline constexpr int kDraw = 4444;
inline constexpr int kAfterDraw = 5555;
inline constexpr int kRecoveryStart = 9999;
inline constexpr int kRecoveryPoll = 10000;
inline constexpr int kRecoveryTest = 10010;
inline constexpr int kRecoveryCount = 10015;
inline constexpr int kRecoveryLoop = 10020;
}  // namespace labels

// The generator's state when the program starts.
inline constexpr std::uint32_t kInitialRandomState = 327680;

struct RunContext {
  explicit RunContext(Platform& host)
      : platform(host), channels(host.files), console(host.terminal), output(channels, console) {}

  // Marks the step about to run, for the fatal report.
  void At(int step_label, Step next_step) {
    label = step_label;
    step = next_step;
  }

  Platform& platform;
  ChannelTable channels;
  Console console;
  TextOutput output;
  RunState state;
  std::uint32_t RandomState = kInitialRandomState;  // survives restarts
  int label = labels::kNone;
  Step step = Step::kNone;
};

}  // namespace lumbrix
