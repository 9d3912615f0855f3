#include "run/failure_log.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "run/config.h"
#include "textio/visible_bytes.h"

namespace lumbrix {
namespace {

// A log line put together in fixed storage, so that the lines written on
// the way to an end (the fatal report, the count of repeats) need no
// memory: the end may be one for want of it. A line too long is cut.
class FixedLine {
 public:
  FixedLine& operator<<(std::string_view piece) {
    const std::size_t taken = std::min(piece.size(), text_.size() - size_);
    std::copy_n(piece.data(), taken, text_.data() + size_);
    size_ += taken;
    return *this;
  }
  FixedLine& operator<<(std::size_t number) {
    std::array<char, 24> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    (void)error;  // 24 digits hold any size_t
    return *this << std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  }
  std::string_view text() const { return {text_.data(), size_}; }

 private:
  std::array<char, 256> text_{};
  std::size_t size_ = 0;
};

constexpr std::string_view kConfigPath = "lumbrix.cfg";

// What the run was doing at `step`, and the file that step works on.
struct Doing {
  std::string_view what;
  std::string_view path;
};

Doing DoingAt(Step step, const SpotlightConfig& config) {
  switch (step) {
    case Step::kReadConfig: return {"reading the configuration", kConfigPath};
    case Step::kCountListing: return {"counting the listing", config.ListingPath};
    case Step::kWriteBulletinHeader: return {"writing the bulletin", config.BulletinPath};
    case Step::kDraw:
    case Step::kSecondDraw: return {"drawing a line", {}};
    case Step::kOpenListing: return {"opening the listing for the walk", config.ListingPath};
    case Step::kShowReport: return {"showing the report", {}};
    case Step::kExtractEntry: return {"walking the listing to an entry", config.ListingPath};
    case Step::kEndCloseChannels:
    case Step::kStartCloseChannels:
    case Step::kMismatchCloseChannels:
    case Step::kEscapeCloseChannels:
    case Step::kRestartCloseChannels:
    case Step::kRecoveryCloseChannels: return {"closing the files", config.BulletinPath};
    default: return {"recovering", {}};
  }
}

}  // namespace

std::string FailureLog::Line(const RunError& failure, Step step, const SpotlightConfig& config) const {
  const Doing doing = DoingAt(step, config);
  std::string line = "lumbrix: " + FailureText(failure);
  line += " while ";
  line += doing.what;
  // The host names the file it failed on; else the step's own file. Every
  // text from a file, the configuration or the host is shown with its
  // control bytes named, so that none of them reaches the terminal that
  // shows the log.
  const FailureDetail* detail = failure.detail() ? &*failure.detail() : nullptr;
  const std::string_view path = detail && !detail->path.empty() ? std::string_view(detail->path) : doing.path;
  if (!path.empty()) {
    line += ": \"";
    line += Visible(path);
    line += '"';
    const std::string host_path =
        detail && !detail->host_path.empty() ? detail->host_path : files_.HostPathOf(std::string(path));
    line += " (";
    line += Visible(host_path);
    line += ')';
  }
  if (detail && !detail->reason.empty()) {
    line += ": ";
    line += Visible(detail->reason);
  }
  return line;
}

std::string FailureLog::IdentificationLine(std::string_view read) const {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  constexpr std::size_t kShownBytes = 60;
  std::string line = "lumbrix: the identification line of \"";
  line += kConfigPath;
  line += "\" (";
  line += Visible(files_.HostPathOf(std::string(kConfigPath)));
  line += ") ";
  if (read.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    line += "begins with a UTF-8 byte-order mark (<xEF><xBB><xBF>), which the file must not have";
  } else if (read.size() > kExpectedIdentLine.size() &&
             read.substr(0, kExpectedIdentLine.size()) == kExpectedIdentLine) {
    // A line feed is no line end in a field, and is dropped from it: a file
    // with Unix line ends reads as one long first value.
    line +=
        "runs on into the lines after it: its lines end with a line feed alone (Unix line ends), "
        "which does not end a line here";
  } else if (read.empty()) {
    line += "is empty";
  } else {
    const auto differs = std::mismatch(read.begin(), read.end(), kExpectedIdentLine.begin(), kExpectedIdentLine.end());
    line += "differs at column ";
    line += std::to_string(differs.first - read.begin() + 1);
    line += ": it reads \"";
    line += Visible(read.substr(0, kShownBytes));
    if (read.size() > kShownBytes) line += "...";
    line += '"';
  }
  line += "; line 1 must read \"";
  line += kExpectedIdentLine;
  line += '"';
  return line;
}

std::string FailureLog::WalkEndLine(const SpotlightConfig& config, float line_count) const {
  std::string line = "lumbrix: no entry: ";
  // Appended piece by piece: GCC 12 warns of overlaps that cannot happen in
  // chains of string joins.
  const auto quote = [&](std::string_view path) {
    line += '"';
    line += Visible(path);
    line += "\" (";
    line += Visible(files_.HostPathOf(std::string(path)));
    line += ')';
  };
  if (line_count == 0) {
    line += "the listing ";
    quote(config.ListingPath);
    line += " holds no line";
  } else {
    line += "the walk met the end of the listing ";
    quote(config.ListingPath);
    line += ", of ";
    line += std::to_string(static_cast<std::uint64_t>(line_count));
    line += " lines";
  }
  line += "; the bulletin ";
  quote(config.BulletinPath);
  line += " holds its header alone";
  return line;
}

void FailureLog::IdentificationDiffers(std::string_view read) {
  if (!enabled_) return;
  CloseRepeats();
  Write(IdentificationLine(read));
}

void FailureLog::WalkEnded(const SpotlightConfig& config, float line_count) {
  if (!enabled_) return;
  CloseRepeats();
  Write(WalkEndLine(config, line_count));
}

void FailureLog::NightEnded(std::string_view what, std::string_view detail) {
  if (!enabled_) return;
  CloseRepeats();
  FixedLine line;
  line << "lumbrix: " << what << detail << "\n";
  terminal_.WriteError(line.text());
}

void FailureLog::Trapped(const RunError& failure, Step step, const SpotlightConfig& config) {
  if (!enabled_) return;
  std::string line = Line(failure, step, config);
  if (line == last_) {
    ++repeats_;
    return;
  }
  CloseRepeats();
  Write(line);
  last_ = std::move(line);
}

void FailureLog::Fatal(std::string_view report_line) {
  if (!enabled_) return;
  CloseRepeats();
  FixedLine line;
  line << "lumbrix: fatal: " << report_line << "\n";
  terminal_.WriteError(line.text());
}

void FailureLog::Ending() {
  if (enabled_) CloseRepeats();
}

void FailureLog::CloseRepeats() {
  if (repeats_ == 0) return;
  FixedLine line;
  line << "lumbrix: the same failure came back " << repeats_ << (repeats_ == 1 ? " more time\n" : " more times\n");
  terminal_.WriteError(line.text());
  repeats_ = 0;
}

void FailureLog::Write(const std::string& line) { terminal_.WriteError(line + "\n"); }

}  // namespace lumbrix
