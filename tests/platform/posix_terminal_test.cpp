// The POSIX terminal seen from outside a real process: the test binary starts
// itself again as a probe, with standard input and output redirected or on a
// pseudo-terminal, and watches what the probe reports and leaves behind.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/platform.h"
#include "support/scratch_dir.h"

extern char** environ;

// In a probe started as a job (see kJobVariable) every other change of the
// terminal's modes fails with EINTR, as one interrupted by a signal does,
// and every change that goes through writes "<modes>" to standard output,
// so that the output shows what the program did in which order. Before the
// first change back to line mode (the stop's) the terminal goes to the
// parent's process group, as a shell takes it back when the rest of a job
// has stopped before the program is done. Anywhere else this is tcsetattr()
// itself.
namespace {
using TcsetattrFunction = int (*)(int, int, const termios*);
TcsetattrFunction real_tcsetattr = nullptr;
bool interrupt_mode_changes = false;
int mode_changes = 0;
bool terminal_taken_back = false;
}  // namespace

extern "C" int tcsetattr(int fd, int action, const termios* modes) {
  if (real_tcsetattr == nullptr) real_tcsetattr = reinterpret_cast<TcsetattrFunction>(::dlsym(RTLD_NEXT, "tcsetattr"));
  if (!interrupt_mode_changes) return real_tcsetattr(fd, action, modes);
  if (++mode_changes % 2 == 1) {
    errno = EINTR;
    return -1;
  }
  if ((modes->c_lflag & ICANON) != 0 && !terminal_taken_back) {
    terminal_taken_back = true;
    ::tcsetpgrp(fd, ::getpgid(::getppid()));
  }
  const int result = real_tcsetattr(fd, action, modes);
  if (result == 0) {
    constexpr char kMarker[] = "<modes>";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, kMarker, sizeof kMarker - 1);
  }
  return result;
}

namespace lumbrix {
namespace {

constexpr char kProbeVariable[] = "LUMBRIX_TERMINAL_PROBE";
// With this set too, the probe runs as a job in a process group of its own,
// which Ctrl+Z really stops, under a parent that waits for it as a shell
// does; it names its pid in the report ("job=N "), and its changes of the
// terminal's modes are interrupted and marked (see tcsetattr above).
constexpr char kJobVariable[] = "LUMBRIX_TERMINAL_PROBE_JOB";
constexpr char kModesMarker[] = "<modes>";
constexpr char kScreenRestore[] = "\x1b[?25h\x1b[?7h";

std::string Describe(const InputRead& read) {
  switch (read.kind) {
    case InputRead::Kind::kNone: return "none";
    case InputRead::Kind::kEnd: return "end";
    case InputRead::Kind::kByte: break;
  }
  char text[8];
  std::snprintf(text, sizeof text, "<%02x>", read.byte);
  return text;
}

pid_t the_job = 0;

// The parent's `fg`, on SIGUSR2: the job's process group gets the terminal
// and is continued. Async-signal-safe.
void BringToForeground(int) {
  ::tcsetpgrp(STDIN_FILENO, the_job);
  ::kill(-the_job, SIGCONT);
}

// The probe's parent waits for the job and ends as it ends, and brings it
// back to the foreground on SIGUSR2; the job becomes the terminal's
// foreground process group, as a shell would make it.
void BecomeAJob() {
  if (const pid_t job = ::fork(); job != 0) {
    the_job = job;
    struct sigaction fg {};
    fg.sa_handler = BringToForeground;
    sigemptyset(&fg.sa_mask);
    ::sigaction(SIGUSR2, &fg, nullptr);
    ::signal(SIGTTOU, SIG_IGN);  // a shell ignores it too
    int status = 0;
    while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  ::setpgid(0, 0);
  ::signal(SIGTTOU, SIG_IGN);
  ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
  ::signal(SIGTTOU, SIG_DFL);
  real_tcsetattr = reinterpret_cast<TcsetattrFunction>(::dlsym(RTLD_NEXT, "tcsetattr"));
  interrupt_mode_changes = true;
}

// The probe: makes the real platform, writes one report line, then writes
// every byte it reads as <hh> until "q" (exit) or the end of input ("end").
[[noreturn]] void RunProbe() {
  const bool job = std::getenv(kJobVariable) != nullptr;
  if (job) BecomeAJob();
  Platform& host = HostPlatform();
  Terminal& terminal = host.terminal;
  const ScreenSize size = terminal.Size();
  std::string report = (job ? "job=" + std::to_string(::getpid()) + " " : std::string()) +
                       "in=" + (terminal.InputIsConsole() ? "tty" : "redirected") +
                       " out=" + (terminal.OutputIsConsole() ? "tty" : "redirected") +
                       " size=" + std::to_string(size.rows) + "x" + std::to_string(size.columns);
  report += " poll=" + Describe(terminal.ReadInput(std::chrono::milliseconds(0)));
  if (terminal.InputIsConsole()) {
    report += " wait=" + Describe(terminal.ReadInput(std::chrono::milliseconds(20)));
  }
  terminal.WriteOutput(report + "\n");
  for (;;) {
    const InputRead read = terminal.ReadInput(std::nullopt);
    if (read.kind == InputRead::Kind::kByte && read.byte == 'q') host.process.Exit(0);
    terminal.WriteOutput(Describe(read));
    if (read.kind == InputRead::Kind::kEnd) {
      terminal.WriteOutput("\n");
      host.process.Exit(0);
    }
  }
}

// Runs before the tests are even listed, and only in a probe.
[[maybe_unused]] const bool kProbeChecked = [] {
  if (std::getenv(kProbeVariable) != nullptr) RunProbe();
  return true;
}();

std::string ThisProgram() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The words that start this program again: itself, or under a cross build's
// emulator (qemu-user) the emulator's command line first, since the host
// cannot run the binary directly. The first word is looked up on PATH.
class ProbeCommand {
 public:
  ProbeCommand() {
    std::istringstream emulator(std::getenv("LUMBRIX_EMULATOR") ? std::getenv("LUMBRIX_EMULATOR") : "");
    for (std::string word; emulator >> word;) words_.push_back(word);
    words_.push_back(ThisProgram());
    for (std::string& word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  const char* file() const { return words_.front().c_str(); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// The environment of this process plus the probe switch (and the job
// switch when asked for), ready for exec.
class ProbeEnvironment {
 public:
  explicit ProbeEnvironment(bool job = false) {
    for (char** entry = environ; *entry != nullptr; ++entry) pointers_.push_back(*entry);
    pointers_.push_back(switch_.data());
    if (job) pointers_.push_back(job_.data());
    pointers_.push_back(nullptr);
  }
  char** get() { return pointers_.data(); }

 private:
  std::string switch_ = std::string(kProbeVariable) + "=1";
  std::string job_ = std::string(kJobVariable) + "=1";
  std::vector<char*> pointers_;
};

// How the probe ended, in one string: "exit N" or "signal NAME".
std::string Ending(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + ::sigabbrev_np(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// A probe child; killed and reaped if the test leaves it running.
struct Child {
  pid_t pid = -1;
  // How the child ended, or "hung" when it did not end within ten seconds:
  // a probe that hangs fails the test instead of hanging it.
  std::string Wait() {
    if (pid <= 0) return "not started";
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{.fd = handle, .events = POLLIN, .revents = 0};
    const bool hung = handle >= 0 && ::poll(&ended, 1, 10'000) == 0;
    if (handle >= 0) ::close(handle);
    if (hung) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return hung ? "hung" : Ending(status);
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      Wait();
    }
  }
};

class PosixTerminalRedirected : public ::testing::Test {
 protected:
  // Starts the probe with `actions` setting up its standard input and output.
  void Spawn(Child& child, posix_spawn_file_actions_t& actions) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A broken pipe must be survived by the probe itself, not by an
    // inherited SIG_IGN.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    ProbeCommand command;
    const int failed =
        ::posix_spawnp(&child.pid, command.file(), &actions, &attributes, command.argv(), environment_.get());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) child.pid = -1;
    EXPECT_EQ(failed, 0) << "posix_spawnp " << command.file();
  }

  // Runs the probe on `input` (nullptr: standard input closed) and returns
  // its ending and its standard output.
  std::pair<std::string, std::string> Run(const char* input) {
    const std::string in_path = root_ + "/in";
    const std::string out_path = root_ + "/out";
    if (input != nullptr) std::ofstream(in_path, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input != nullptr) {
      posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    } else {
      posix_spawn_file_actions_addclose(&actions, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Child child;
    Spawn(child, actions);
    posix_spawn_file_actions_destroy(&actions);
    const std::string ending = child.Wait();
    std::ifstream out(out_path, std::ios::binary);
    std::ostringstream content;
    content << out.rdbuf();
    return {ending, content.str()};
  }

  ProbeEnvironment environment_;
  testing::ScratchDir scratch_;
  const std::string& root_ = scratch_.path();
};

TEST_F(PosixTerminalRedirected, ReadsInputToItsEndAndWritesPlainBytes) {
  const struct {
    const char* input;  // nullptr: standard input closed
    const char* expected;
  } cases[] = {
      {"ab", "in=redirected out=redirected size=25x80 poll=<61>\n<62>end\n"},
      {"", "in=redirected out=redirected size=25x80 poll=end\nend\n"},
      {nullptr, "in=redirected out=redirected size=25x80 poll=end\nend\n"},
  };
  for (const auto& c : cases) {
    const std::string shown = c.input ? '"' + std::string(c.input) + '"' : "closed";
    const auto [ending, output] = Run(c.input);
    EXPECT_EQ(ending, "exit 0") << "input " << shown;
    EXPECT_EQ(output, c.expected) << "input " << shown;
  }
}

TEST_F(PosixTerminalRedirected, SurvivesAnOutputPipeWithNoReader) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);  // no reader, ever: every write to the pipe fails
  std::ofstream(root_ + "/in") << "ab";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (root_ + "/in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  Child child;
  Spawn(child, actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  EXPECT_EQ(child.Wait(), "exit 0");
}

// A probe on a pseudo-terminal of 30 rows by 100 columns, started with the
// settings a fresh terminal has.
class TerminalProbe {
 public:
  explicit TerminalProbe(bool job = false) : environment_(job) {
    int other = -1;
    if (::openpty(&master_, &other, nullptr, nullptr, nullptr) == 0) {
      ::tcgetattr(other, &found_);
      ::close(other);
      ::close(master_);
    }
    const winsize size{.ws_row = 30, .ws_col = 100, .ws_xpixel = 0, .ws_ypixel = 0};
    ProbeCommand command;
    char** environment = environment_.get();
    child_.pid = ::forkpty(&master_, nullptr, &found_, &size);
    if (child_.pid == 0) {
      ::execvpe(command.file(), command.argv(), environment);
      ::_exit(127);
    }
  }
  ~TerminalProbe() {
    if (master_ >= 0) ::close(master_);
  }
  TerminalProbe(const TerminalProbe&) = delete;
  TerminalProbe& operator=(const TerminalProbe&) = delete;

  bool started() const { return child_.pid > 0; }
  pid_t pid() const { return child_.pid; }
  const std::string& shown() const { return shown_; }
  // The settings the probe was started with.
  const termios& found() const { return found_; }

  // Reads what the probe writes until `wanted` appears, or with `wanted`
  // empty until the probe's side closes. Ten seconds without a byte fail
  // the test rather than hang it.
  bool ReadUntil(const std::string& wanted) {
    for (std::size_t from = 0;;) {
      if (!wanted.empty() && shown_.find(wanted, from) != std::string::npos) return true;
      // Only what comes after can complete it: a long output is not searched again.
      from = shown_.size() >= wanted.size() ? shown_.size() - wanted.size() + 1 : 0;
      pollfd ready{.fd = master_, .events = POLLIN, .revents = 0};
      if (::poll(&ready, 1, 10'000) <= 0) return false;
      char buffer[256];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got <= 0) return wanted.empty();  // EIO: the probe's side closed
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
  }
  void Type(std::string_view keys) {
    EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // The terminal's settings now, as the probe sees them.
  termios Settings() const {
    termios settings{};
    EXPECT_EQ(::tcgetattr(master_, &settings), 0);
    return settings;
  }
  std::string Wait() { return child_.Wait(); }

 private:
  ProbeEnvironment environment_;
  termios found_{};
  Child child_;
  int master_ = -1;
  std::string shown_;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(PosixTerminalOnATerminal, ReadsKeysRawAndUnechoed) {
  TerminalProbe probe;
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.ReadUntil("\n")) << "probe report: " << probe.shown();
  EXPECT_NE(probe.shown().find("in=tty out=tty size=30x100 poll=none wait=none"), std::string::npos) << probe.shown();

  const termios raw = probe.Settings();
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u) << "keys arrive one by one, unechoed";
  EXPECT_NE(raw.c_lflag & ISIG, 0u) << "Ctrl+C still interrupts";
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u) << "Enter reads as 13";

  probe.Type("x\r");
  EXPECT_TRUE(probe.ReadUntil("<78><0d>")) << probe.shown();
  const std::string after_report = probe.shown().substr(probe.shown().find('\n'));
  EXPECT_EQ(after_report.find('x'), std::string::npos) << "typed keys are not echoed: " << after_report;
  probe.Type("q");
  EXPECT_TRUE(probe.ReadUntil(""));
  EXPECT_EQ(probe.Wait(), "exit 0");
}

TEST(PosixTerminalOnATerminal, GivesTheTerminalBackOnEveryEnd) {
  const struct {
    const char* keys;  // typed, or nullptr to send `signal`
    int signal;
    const char* expected;
  } endings[] = {
      {"q", 0, "exit 0"},         // Process::Exit, then exit() and the destructors
      {"\x03", 0, "signal INT"},  // Ctrl+C
      {nullptr, SIGTERM, "signal TERM"},
      {nullptr, SIGHUP, "signal HUP"},
  };
  for (const auto& ending : endings) {
    const std::string name = ending.keys ? "typed " + ::testing::PrintToString(ending.keys)
                                         : std::string("sent ") + ::sigabbrev_np(ending.signal);
    TerminalProbe probe;
    ASSERT_TRUE(probe.started());
    ASSERT_TRUE(probe.ReadUntil("\n")) << name << ": " << probe.shown();
    if (ending.keys) {
      probe.Type(ending.keys);
    } else {
      ::kill(probe.pid(), ending.signal);
    }
    EXPECT_TRUE(probe.ReadUntil("")) << name;
    EXPECT_EQ(probe.Wait(), ending.expected) << name;
    EXPECT_EQ(Count(probe.shown(), kScreenRestore), 1u)
        << name << ", cursor and autowrap back once: " << ::testing::PrintToString(probe.shown());
    const termios back = probe.Settings();
    EXPECT_EQ(back.c_lflag, probe.found().c_lflag) << name;
    EXPECT_EQ(back.c_iflag, probe.found().c_iflag) << name;
    EXPECT_EQ(back.c_cc[VMIN], probe.found().c_cc[VMIN]) << name;
  }
}

// The state letter of a process (R, S, T, ...) from /proc.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t after_name = text.rfind(')');
  return after_name == std::string::npos || after_name + 2 >= text.size() ? '?' : text[after_name + 2];
}

// Waits up to five seconds for `done`, looking every 10 ms.
template <typename Test>
bool Eventually(Test done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    ::usleep(10'000);
  }
  return done();
}

// Ctrl+Z and fg, with every change of modes interrupted once (EINTR) and the
// shell taking the terminal back before the stop handler is done: the job
// stops once, only after the cursor and autowrap reset is written and then
// the settings are put back as found, and after fg it takes the keyboard
// again and reads keys.
TEST(PosixTerminalOnATerminal, StopAndContinueThroughInterruptedModeChanges) {
  if (std::getenv("LUMBRIX_EMULATOR") != nullptr) {
    GTEST_SKIP() << "the job-control stop is taken by the emulator, not delivered to the program as the kernel does";
  }
  TerminalProbe probe(/*job=*/true);
  ASSERT_TRUE(probe.started());
  ASSERT_TRUE(probe.ReadUntil("\n")) << "probe report: " << probe.shown();
  const std::size_t job_at = probe.shown().find("job=");
  ASSERT_NE(job_at, std::string::npos) << probe.shown();
  const pid_t job = std::atoi(probe.shown().c_str() + job_at + 4);
  const std::size_t report_end = probe.shown().find('\n');
  // The raw mode the job started with went through on the second try.
  EXPECT_NE(probe.shown().substr(0, job_at).find(kModesMarker), std::string::npos) << probe.shown();
  EXPECT_EQ(probe.Settings().c_lflag & (ICANON | ECHO), 0u);

  ::kill(job, SIGTSTP);
  ASSERT_TRUE(Eventually([&] { return ProcessState(job) == 'T'; })) << "the job never stopped";
  EXPECT_TRUE(probe.ReadUntil(std::string(kScreenRestore) + kModesMarker))
      << "the reset, then the settings: " << ::testing::PrintToString(probe.shown().substr(report_end));
  EXPECT_EQ(probe.Settings().c_lflag, probe.found().c_lflag) << "stopped with the keyboard still raw";

  ::kill(probe.pid(), SIGUSR2);  // fg
  EXPECT_TRUE(probe.ReadUntil(std::string(kScreenRestore) + kModesMarker + kModesMarker))
      << "fg did not take the keyboard again";
  EXPECT_EQ(probe.Settings().c_lflag & (ICANON | ECHO), 0u);
  probe.Type("x");
  EXPECT_TRUE(probe.ReadUntil("<78>")) << "keys after fg";
  probe.Type("q");
  EXPECT_TRUE(probe.ReadUntil(""));
  EXPECT_EQ(probe.Wait(), "exit 0");
  EXPECT_EQ(Count(probe.shown(), kScreenRestore), 2u) << "once at the stop, once at the end";
  EXPECT_EQ(probe.Settings().c_lflag, probe.found().c_lflag);
}

}  // namespace
}  // namespace lumbrix
