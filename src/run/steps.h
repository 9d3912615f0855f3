// Where in the run a failure arose. Every action of the run is a `Step` with
// a fixed number, and each step carries the label of the group it belongs
// to. The fatal report writes both: the label in decimal ("line 9999 of")
// and the location "LLLL:SSSS", the label and the step number in hex. Those
// numbers are what a sysop quotes back, so they are written out here once
// and never derived from the order of declaration.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace lumbrix {

enum class Step : std::uint16_t {
  kStartClearScreen = 1,
  kStartCloseChannels = 2,
  kReadConfig = 3,
  kCountListing = 4,
  kWriteBulletinHeader = 5,
  kDraw = 6,
  kSecondDraw = 7,
  kOpenListing = 8,
  kShowReport = 9,
  kExtractEntry = 10,
  kEndCloseChannels = 11,
  kRecoveryCloseChannels = 12,
  kRecoveryPlaceCursor = 13,
  kRecoveryWriteLines = 14,
  kRecoveryPollKey = 15,
  kRecoveryTestRetries = 16,
  kRestartCloseChannels = 17,
  kRecoveryCountRetry = 18,
  kRecoveryNextPass = 19,
  kMismatchCloseChannels = 20,
  kEscapeCloseChannels = 21,
};

// The group labels. The steps ahead of the first draw carry none.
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

struct StepAddress {
  Step step;
  int label;
};

// Every step with its label, in step number order.
inline constexpr std::array<StepAddress, 21> kStepTable{{
    {Step::kStartClearScreen, labels::kNone},
    {Step::kStartCloseChannels, labels::kNone},
    {Step::kReadConfig, labels::kNone},
    {Step::kCountListing, labels::kNone},
    {Step::kWriteBulletinHeader, labels::kNone},
    {Step::kDraw, labels::kDraw},
    {Step::kSecondDraw, labels::kAfterDraw},
    {Step::kOpenListing, labels::kAfterDraw},
    {Step::kShowReport, labels::kAfterDraw},
    {Step::kExtractEntry, labels::kAfterDraw},
    {Step::kEndCloseChannels, labels::kAfterDraw},
    {Step::kRecoveryCloseChannels, labels::kRecoveryStart},
    {Step::kRecoveryPlaceCursor, labels::kRecoveryStart},
    {Step::kRecoveryWriteLines, labels::kRecoveryStart},
    {Step::kRecoveryPollKey, labels::kRecoveryPoll},
    {Step::kRecoveryTestRetries, labels::kRecoveryTest},
    {Step::kRestartCloseChannels, labels::kRecoveryTest},
    {Step::kRecoveryCountRetry, labels::kRecoveryCount},
    {Step::kRecoveryNextPass, labels::kRecoveryLoop},
    {Step::kMismatchCloseChannels, labels::kNone},
    {Step::kEscapeCloseChannels, labels::kRecoveryPoll},
}};

constexpr bool StepTableIsInNumberOrder() {
  for (std::size_t i = 0; i < kStepTable.size(); ++i)
    if (static_cast<std::size_t>(kStepTable[i].step) != i + 1) return false;
  return true;
}
static_assert(StepTableIsInNumberOrder(), "kStepTable must list every step once, in number order");

// The label that `step` carries.
constexpr int LabelOf(Step step) { return kStepTable[static_cast<std::size_t>(step) - 1].label; }

// Remembers the step the run is at, so that a failure can be reported with
// the address of the step that raised it.
class StepTracker {
 public:
  // Marks `step` and performs `action`, giving what it gives.
  template <typename Action>
  decltype(auto) Perform(Step step, Action&& action) {
    current_ = step;
    return std::forward<Action>(action)();
  }

  Step current() const { return current_; }

 private:
  Step current_ = Step::kStartClearScreen;
};

}  // namespace lumbrix
