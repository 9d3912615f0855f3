// Standard input and output of the process. Whether each is a terminal is
// decided once, at construction. While the program runs, a keyboard on
// standard input is read byte by byte without echo; every way out of the
// process (return, exit(), SIGINT, SIGTERM, SIGHUP) gives the terminal back,
// and so does a stop (Ctrl+Z) until the process is continued. A resize
// (SIGWINCH) is noted for the console, which then draws its screen anew.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

// Cursor visible, autowrap on: the screen renderer hides the one and turns
// off the other while it draws.
constexpr char kScreenRestore[] = "\x1b[?25h\x1b[?7h";

// The signals whose default action ends the process while the keyboard is
// still raw. Ctrl+C gives SIGINT, since ISIG stays on.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kEndingSignalCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);

// Everything the restore needs. It lives outside any object because signal
// handlers and the exit handler reach it at any moment, also after the
// terminal object is gone. It is constant-initialised, so it is ready before
// any constructor runs.
struct RawModeState {
  termios saved{};              // standard input's settings as found
  termios raw{};                // the settings the program runs with
  bool termios_saved = false;   // set before any handler exists, then only read
  bool output_console = false;  // likewise
  std::atomic<bool> restore_owed{false};
  // Set when the process was stopped and continued: the terminal was the
  // shell's meanwhile, so what it shows is no longer known.
  std::atomic<bool> screen_lost{false};
  // Set when the terminal's size changed.
  std::atomic<bool> resized{false};
  bool stop_handler_installed = false;
  struct sigaction previous_stop {};
  bool resize_handler_installed = false;
  struct sigaction previous_resize {};
  bool handler_installed[kEndingSignalCount] = {};
  struct sigaction previous[kEndingSignalCount] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the restore flag is used in signal handlers");

constinit RawModeState raw_state;

// Async-signal-safe: write() and poll() only. Gives up on a closed pipe or
// a broken device, since nobody is left to be told.
void WriteAllRaw(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      // Output left non-blocking by another program: wait until it takes more.
      pollfd output{.fd = fd, .events = POLLOUT, .revents = 0};
      if (::poll(&output, 1, -1) < 0 && errno != EINTR) return;
      continue;
    }
    if (put <= 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Async-signal-safe. A signal that interrupts the change (one that arrives
// while the output drains) does not leave the modes unchanged.
void SetKeyboardModes(const termios& modes) {
  while (::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

// The cursor and autowrap reset first, while the modes are still the
// program's, then the settings as found. Async-signal-safe.
void GiveTerminalBack() {
  if (raw_state.output_console) WriteAllRaw(STDOUT_FILENO, kScreenRestore, sizeof kScreenRestore - 1);
  if (raw_state.termios_saved) SetKeyboardModes(raw_state.saved);
}

// Async-signal-safe: tcsetattr() and write() only. Does its work once.
void RestoreRawMode() {
  if (!raw_state.restore_owed.exchange(false)) return;
  GiveTerminalBack();
}

void PutBackPreviousAction(int signal_number) {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    if (kEndingSignals[i] == signal_number && raw_state.handler_installed[i]) {
      ::sigaction(signal_number, &raw_state.previous[i], nullptr);
      raw_state.handler_installed[i] = false;
    }
  }
}

// Gives the terminal back, then lets the signal do what it did before: the
// signal stays blocked while this runs and is delivered again on return.
void RestoreAndReraise(int signal_number) {
  const int interrupted_errno = errno;  // for a previous handler that returns
  RestoreRawMode();
  PutBackPreviousAction(signal_number);
  ::raise(signal_number);
  errno = interrupted_errno;
}

void RestoreAtExit() { RestoreRawMode(); }

void InstallSignalHandlers() {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    struct sigaction previous {};
    if (::sigaction(kEndingSignals[i], nullptr, &previous) != 0) continue;
    // A signal the parent chose to ignore (nohup) stays ignored.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RestoreAndReraise;
    sigemptyset(&action.sa_mask);
    if (::sigaction(kEndingSignals[i], &action, &raw_state.previous[i]) == 0) {
      raw_state.handler_installed[i] = true;
    }
  }
}

// Ctrl+Z: give the terminal back to the shell, stop, and on the way back
// (fg) take it again and have the screen drawn anew. Async-signal-safe.
void StopAndResume(int) {
  const int interrupted_errno = errno;
  const bool raw = raw_state.restore_owed.load();
  if (raw) {
    // The shell takes the terminal back as soon as the rest of the job has
    // stopped, which may be before this handler is done. With SIGTTOU
    // blocked the reset and the settings go through all the same, instead
    // of stopping the program here and again, after fg, at the raise below.
    sigset_t no_background_stop;
    sigset_t previous_mask;
    sigemptyset(&no_background_stop);
    sigaddset(&no_background_stop, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &no_background_stop, &previous_mask);
    GiveTerminalBack();
    ::sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  }
  // Stop the way Ctrl+Z stops any program: with the default action.
  struct sigaction ours {};
  struct sigaction stop_by_default {};
  stop_by_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_by_default.sa_mask);
  ::sigaction(SIGTSTP, &stop_by_default, &ours);
  sigset_t just_stop;
  sigemptyset(&just_stop);
  sigaddset(&just_stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &ours, nullptr);
  if (raw && raw_state.restore_owed.load()) {
    if (raw_state.termios_saved) SetKeyboardModes(raw_state.raw);
    raw_state.screen_lost = true;
  }
  errno = interrupted_errno;
}

// SIGWINCH: noted only; the console asks for the new size when it next
// draws. Async-signal-safe.
void NoteResize(int) { raw_state.resized = true; }

void InstallStopHandler() {
  struct sigaction previous {};
  if (::sigaction(SIGTSTP, nullptr, &previous) != 0) return;
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = StopAndResume;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  raw_state.stop_handler_installed = ::sigaction(SIGTSTP, &action, &raw_state.previous_stop) == 0;
}

void InstallResizeHandler() {
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  raw_state.resize_handler_installed = ::sigaction(SIGWINCH, &action, &raw_state.previous_resize) == 0;
}

void RemoveSignalHandlers() {
  for (int signal_number : kEndingSignals) PutBackPreviousAction(signal_number);
  if (raw_state.stop_handler_installed) {
    ::sigaction(SIGTSTP, &raw_state.previous_stop, nullptr);
    raw_state.stop_handler_installed = false;
  }
  if (raw_state.resize_handler_installed) {
    ::sigaction(SIGWINCH, &raw_state.previous_resize, nullptr);
    raw_state.resize_handler_installed = false;
  }
}

// Raw mode for the life of the object: keys arrive one byte at a time,
// unechoed and untranslated. ISIG stays on so Ctrl+C still ends the program.
class RawMode {
 public:
  RawMode(bool input_console, bool output_console) {
    if (input_console && ::tcgetattr(STDIN_FILENO, &raw_state.saved) == 0) {
      raw_state.termios_saved = true;
      termios raw = raw_state.saved;
      raw.c_lflag &= ~(ICANON | ECHO | IEXTEN);
      // Enter gives 13 and Ctrl+S, Ctrl+Q are keys, as on a PC keyboard.
      raw.c_iflag &= ~(ICRNL | IXON);
      raw.c_cc[VMIN] = 0;
      raw.c_cc[VTIME] = 0;
      raw_state.raw = raw;
      while (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0 && errno == EINTR) {
      }
    }
    raw_state.output_console = output_console;
    if (!input_console && !output_console) return;
    raw_state.restore_owed = true;
    std::atexit(RestoreAtExit);
    InstallSignalHandlers();
    InstallStopHandler();
    if (output_console) InstallResizeHandler();
  }

  ~RawMode() {
    RestoreRawMode();
    RemoveSignalHandlers();
  }

  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};

ScreenSize ReadScreenSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    return ScreenSize{.rows = size.ws_row, .columns = size.ws_col};
  }
  return ScreenSize{};
}

// Ignoring SIGPIPE turns a closed output pipe into a failed write, which
// WriteOutput shrugs off, instead of the end of the process.
void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
}

class PosixTerminal : public Terminal {
 public:
  PosixTerminal()
      : input_console_(::isatty(STDIN_FILENO) == 1),
        output_console_(::isatty(STDOUT_FILENO) == 1),
        error_console_(::isatty(STDERR_FILENO) == 1),
        raw_mode_(input_console_, output_console_) {
    IgnoreBrokenPipes();
  }

  bool InputIsConsole() const override { return input_console_; }
  bool OutputIsConsole() const override { return output_console_; }
  bool ErrorIsConsole() const override { return error_console_; }
  void WriteError(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = ::write(STDERR_FILENO, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  ScreenSize Size() const override { return ReadScreenSize(); }

  void WriteOutput(std::string_view bytes) override { WriteAllRaw(STDOUT_FILENO, bytes.data(), bytes.size()); }

  InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) override;

  void DiscardInput() override {
    if (input_console_) ::tcflush(STDIN_FILENO, TCIFLUSH);
  }

  void Restore() override { RestoreRawMode(); }

  bool TakeScreenLost() override { return raw_state.screen_lost.exchange(false); }

  bool TakeResized() override { return raw_state.resized.exchange(false); }

 private:
  bool input_console_;
  bool output_console_;
  bool error_console_;
  RawMode raw_mode_;
};

InputRead PosixTerminal::ReadInput(std::optional<std::chrono::milliseconds> wait) {
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + wait.value_or(std::chrono::milliseconds::zero());
  for (;;) {
    int timeout = -1;
    if (wait) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
      timeout = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0};
    const int ready = ::poll(&input, 1, timeout);
    if (ready < 0 && errno != EINTR) return {.kind = InputRead::Kind::kEnd};
    // Waiting without limit, a resize or a stop and continue ends the wait,
    // so the screen can be drawn anew before it goes on.
    if (ready < 0 && !wait && (raw_state.resized.load() || raw_state.screen_lost.load())) {
      return {.kind = InputRead::Kind::kNone};
    }
    if (ready == 0) return {.kind = InputRead::Kind::kNone};
    if (ready > 0) {
      if (input.revents & POLLNVAL) return {.kind = InputRead::Kind::kEnd};
      if (input.revents & POLLIN) {
        std::uint8_t byte = 0;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 1) return {.kind = InputRead::Kind::kByte, .byte = byte};
        // A raw keyboard (VMIN 0) reads nothing when another reader took the
        // key first; only a hang-up ends it. Anything else read 0 at its end.
        const bool nothing_yet = (got < 0 && (errno == EINTR || errno == EAGAIN)) ||
                                 (got == 0 && input_console_ && !(input.revents & (POLLHUP | POLLERR)));
        if (!nothing_yet) return {.kind = InputRead::Kind::kEnd};
      } else if (input.revents & (POLLHUP | POLLERR)) {
        return {.kind = InputRead::Kind::kEnd};
      }
    }
    if (wait && steady_clock::now() >= deadline) return {.kind = InputRead::Kind::kNone};
  }
}

}  // namespace

std::unique_ptr<Terminal> MakeTerminal() { return std::make_unique<PosixTerminal>(); }

}  // namespace lumbrix::posix
