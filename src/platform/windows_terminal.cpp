// Standard input and output of the process on Windows. Whether each is the
// console is decided once, at construction: a console handle accepts
// GetConsoleMode, a file, a pipe or the NUL device does not. While the
// program runs, the console's output takes VT sequences in UTF-8 (the
// screen renderer's), and its input is read as key events without echo,
// turned into the bytes a terminal sends (windows_key_events.h). Every way out of
// the process (return, exit(), Ctrl+C, Ctrl+Break, closing the window,
// logoff, shutdown) gives the console its modes and code page back.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/windows_factories.h"
#include "platform/windows_key_events.h"

namespace lumbrix::windows {
namespace {

// Cursor visible, autowrap on: the screen renderer hides the one and turns
// off the other while it draws.
constexpr char kScreenRestore[] = "\x1b[?25h\x1b[?7h";

// Everything the restore needs. It lives outside any object because the
// console control handler (on a thread of its own) and the exit handler
// reach it at any moment, also after the terminal object is gone. Written
// before either handler exists, then only read; the atomic flag makes the
// restore happen once, whichever thread gets there first.
struct ConsoleState {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  bool input_console = false;
  bool output_console = false;
  DWORD saved_input_mode = 0;
  DWORD saved_output_mode = 0;
  UINT saved_output_code_page = 0;
  std::atomic<bool> restore_owed{false};
  bool handler_installed = false;
};
static_assert(std::atomic<bool>::is_always_lock_free, "the restore flag is used across threads");

constinit ConsoleState console_state;

bool Usable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// A console handle accepts GetConsoleMode; a file, a pipe or NUL does not.
bool IsConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return Usable(handle) && ::GetConsoleMode(handle, &mode) != 0;
}

// Gives up on a closed pipe or a broken device, since nobody is left to be told.
void WriteAll(HANDLE handle, const char* bytes, std::size_t size) {
  if (!Usable(handle)) return;
  while (size > 0) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 20));
    if (!::WriteFile(handle, bytes, chunk, &put, nullptr) || put == 0) return;
    bytes += put;
    size -= put;
  }
}

// Safe on any thread. Does its work once.
void RestoreConsole() {
  if (!console_state.restore_owed.exchange(false)) return;
  if (console_state.output_console) {
    WriteAll(console_state.output, kScreenRestore, sizeof kScreenRestore - 1);
    ::SetConsoleMode(console_state.output, console_state.saved_output_mode);
    if (console_state.saved_output_code_page != 0) ::SetConsoleOutputCP(console_state.saved_output_code_page);
  }
  if (console_state.input_console) ::SetConsoleMode(console_state.input, console_state.saved_input_mode);
}

void RestoreAtExit() { RestoreConsole(); }

// The system calls this on a thread it starts for the event. The console is
// given back, and the event goes on to the next handler: the system's own
// ends the process as it always does (Ctrl+C with STATUS_CONTROL_C_EXIT).
BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: RestoreConsole(); break;
    default: break;
  }
  return FALSE;
}

// Takes the console over for the life of the object.
class ConsoleModes {
 public:
  ConsoleModes() {
    ConsoleState& state = console_state;
    if (state.output_console) {
      state.saved_output_code_page = ::GetConsoleOutputCP();
      ::SetConsoleMode(state.output,
                       state.saved_output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
      ::SetConsoleOutputCP(CP_UTF8);
    }
    if (state.input_console) {
      // Keys one at a time, unechoed, as events. Ctrl+C stays a signal to
      // the process (processed input), as ISIG keeps it on POSIX.
      DWORD raw = state.saved_input_mode;
      // Size events come in too, so that a resized window is drawn anew.
      raw &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                                 ENABLE_VIRTUAL_TERMINAL_INPUT);
      raw |= ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
      ::SetConsoleMode(state.input, raw);
    }
    if (!state.input_console && !state.output_console) return;
    state.restore_owed = true;
    std::atexit(RestoreAtExit);
    state.handler_installed = ::SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
  }

  ~ConsoleModes() {
    RestoreConsole();
    if (console_state.handler_installed) {
      ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
      console_state.handler_installed = false;
    }
  }

  ConsoleModes(const ConsoleModes&) = delete;
  ConsoleModes& operator=(const ConsoleModes&) = delete;
};

// Reads the standard handles and whether each is the console into the
// process-wide state, before the modes are taken over.
bool FindStandardHandles() {
  ConsoleState& state = console_state;
  state.input = ::GetStdHandle(STD_INPUT_HANDLE);
  state.output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  state.input_console = Usable(state.input) && ::GetConsoleMode(state.input, &state.saved_input_mode) != 0;
  state.output_console = Usable(state.output) && ::GetConsoleMode(state.output, &state.saved_output_mode) != 0;
  return true;
}

ScreenSize ReadScreenSize(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output, &info)) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows > 0 && columns > 0) return ScreenSize{.rows = rows, .columns = columns};
  }
  return ScreenSize{};
}

class WindowsTerminal : public Terminal {
 public:
  WindowsTerminal()
      : found_(FindStandardHandles()),
        input_(console_state.input),
        output_(console_state.output),
        input_console_(console_state.input_console),
        output_console_(console_state.output_console),
        input_type_(Usable(input_) ? ::GetFileType(input_) : FILE_TYPE_UNKNOWN),
        error_(::GetStdHandle(STD_ERROR_HANDLE)),
        error_console_(IsConsoleHandle(error_)) {}

  bool InputIsConsole() const override { return input_console_; }
  bool OutputIsConsole() const override { return output_console_; }
  bool ErrorIsConsole() const override { return error_console_; }
  void WriteError(std::string_view bytes) override {
    if (Usable(error_)) WriteAll(error_, bytes.data(), bytes.size());
  }
  ScreenSize Size() const override { return output_console_ ? ReadScreenSize(output_) : ScreenSize{}; }
  bool TakeResized() override { return std::exchange(resized_, false); }

  void WriteOutput(std::string_view bytes) override { WriteAll(output_, bytes.data(), bytes.size()); }

  InputRead ReadInput(std::optional<std::chrono::milliseconds> wait) override {
    return input_console_ ? ReadKeyboard(wait) : ReadRedirected(wait);
  }

  void DiscardInput() override {
    if (!input_console_) return;
    ::FlushConsoleInputBuffer(input_);
    pending_.clear();
    next_ = 0;
  }

  void Restore() override { RestoreConsole(); }

 private:
  using SteadyClock = std::chrono::steady_clock;

  // Milliseconds left until `deadline`, for a wait call; INFINITE without one.
  static DWORD Remaining(const std::optional<SteadyClock::time_point>& deadline) {
    if (!deadline) return INFINITE;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - SteadyClock::now()).count();
    return static_cast<DWORD>(std::max<long long>(left, 0));
  }

  static std::optional<SteadyClock::time_point> DeadlineFor(std::optional<std::chrono::milliseconds> wait) {
    if (!wait) return std::nullopt;
    return SteadyClock::now() + *wait;
  }

  InputRead ReadKeyboard(std::optional<std::chrono::milliseconds> wait) {
    const auto deadline = DeadlineFor(wait);
    for (;;) {
      if (next_ < pending_.size()) {
        const auto byte = static_cast<std::uint8_t>(pending_[next_++]);
        if (next_ == pending_.size()) {
          pending_.clear();
          next_ = 0;
        }
        return {.kind = InputRead::Kind::kByte, .byte = byte};
      }
      const DWORD ready = ::WaitForSingleObject(input_, Remaining(deadline));
      if (ready == WAIT_TIMEOUT) return {.kind = InputRead::Kind::kNone};
      if (ready != WAIT_OBJECT_0) return {.kind = InputRead::Kind::kEnd};
      INPUT_RECORD records[16];
      DWORD got = 0;
      if (!::ReadConsoleInputW(input_, records, 16, &got)) return {.kind = InputRead::Kind::kEnd};
      for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType == KEY_EVENT) pending_ += KeyEventBytes(records[i].Event.KeyEvent);
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      }
      // A wait without limit gives way to a resize, so the screen is drawn anew.
      if (pending_.empty() && !deadline && resized_) return {.kind = InputRead::Kind::kNone};
      // Only mouse, focus or size events came: look again while time is left.
      if (pending_.empty() && deadline && SteadyClock::now() >= *deadline) return {.kind = InputRead::Kind::kNone};
    }
  }

  InputRead ReadRedirected(std::optional<std::chrono::milliseconds> wait) {
    if (!Usable(input_)) return {.kind = InputRead::Kind::kEnd};
    // A pipe may have nothing yet; a file or the NUL device answers at once.
    if (input_type_ == FILE_TYPE_PIPE && wait) {
      const auto deadline = DeadlineFor(wait);
      for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
          return {.kind = InputRead::Kind::kEnd};  // the writing end is gone
        }
        if (available > 0) break;
        const DWORD left = Remaining(deadline);
        if (left == 0) return {.kind = InputRead::Kind::kNone};
        ::Sleep(std::min<DWORD>(left, 10));
      }
    }
    std::uint8_t byte = 0;
    DWORD got = 0;
    if (!::ReadFile(input_, &byte, 1, &got, nullptr) || got != 1) return {.kind = InputRead::Kind::kEnd};
    return {.kind = InputRead::Kind::kByte, .byte = byte};
  }

  bool found_;  // first: the standard handles are read before the members below copy them
  HANDLE input_;
  HANDLE output_;
  bool input_console_;
  bool output_console_;
  DWORD input_type_;
  HANDLE error_;
  bool error_console_;
  bool resized_ = false;  // a size event came since TakeResized last looked
  ConsoleModes modes_;
  std::string pending_;  // bytes of key events not yet read
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<Terminal> MakeTerminal() { return std::make_unique<WindowsTerminal>(); }

}  // namespace lumbrix::windows
