// The failure log shows what it takes from the board's files and from the
// host with its control bytes named, so that a listing or a configuration
// cannot drive the terminal of whoever reads the log.
#include "run/failure_log.h"

#include <gtest/gtest.h>

#include <string>

#include "run/config.h"
#include "run/run_spotlight.h"
#include "support/fake_platform.h"
#include "support/run_program.h"

namespace lumbrix {
namespace {

using testing::CrLfLines;
using testing::FakeTerminal;
using testing::MemoryFileSystem;

// A terminal whose standard error is a file, so that the log is written.
class LoggedTerminal : public FakeTerminal {
 public:
  std::string errors;
  bool ErrorIsConsole() const override { return false; }
  void WriteError(std::string_view bytes) override { errors.append(bytes); }
};

// An escape sequence that sets a terminal's title, as a hostile name holds it.
const std::string kTitle = "\x1b]0;title\x07";
const std::string kTitleShown = "<x1B>]0;title<x07>";

// --- A whole run ------------------------------------------------------------
// The run refuses a listing path with control bytes (64) and logs the path.

TEST(FailureLog, AConfiguredPathWithAnEscapeSequenceIsLoggedVisible) {
  MemoryFileSystem files;
  LoggedTerminal terminal;
  testing::FakeClock clock;
  testing::FakeProcess process;
  Platform platform{files, terminal, clock, process};
  terminal.input_is_console = false;
  terminal.output_is_console = false;
  terminal.input_ends = true;
  files.Add("lumbrix.cfg", CrLfLines({kExpectedIdentLine, "3", "AREA" + kTitle + ".LST", "SPOT.TXT", "x", "y", "0"}));
  try {
    RunSpotlight(platform);
  } catch (const testing::ExitRequested&) {
    // The input has ended after the first recovery pass.
  }
  const std::string shown = "\"AREA" + kTitleShown + ".LST\"";
  EXPECT_EQ(terminal.errors, "lumbrix: error 64 \"Bad file name\" while counting the listing: " + shown + " (AREA" +
                                 kTitleShown + ".LST)\n");
}

// --- Each text the line takes -------------------------------------------------

struct DetailCase {
  const char* what;
  FailureDetail detail;
  std::string expected;  // the line after "while counting the listing"
};

TEST(FailureLog, EveryTextFromTheHostIsVisible) {
  const DetailCase cases[] = {
      {"path",
       {"C:\\A" + kTitle, "/A", "No such file or directory"},
       ": \"C:\\A" + kTitleShown + "\" (/A): No such file or directory"},
      {"host path",
       {"A",
        "/bbs/\x1b[2J\x9b"
        "1m",
        "gone"},
       ": \"A\" (/bbs/<x1B>[2J<x9B>1m): gone"},
      {"reason", {"A", "/A", "no\r\nreader\x7f"}, ": \"A\" (/A): no<CR><LF>reader<x7F>"},
      {"tab and high bytes", {"A\t\xff", "/A\t\xff", "x"}, ": \"A<TAB><xFF>\" (/A<TAB><xFF>): x"},
  };
  MemoryFileSystem files;
  FakeTerminal terminal;
  FailureLog log(terminal, files);
  for (const DetailCase& c : cases) {
    const RunError failure(errors::kFileNotFound, c.detail);
    EXPECT_EQ(log.Line(failure, Step::kCountListing, {}),
              "lumbrix: error 53 \"File not found\" while counting the listing" + c.expected)
        << c.what;
  }
}

}  // namespace
}  // namespace lumbrix
