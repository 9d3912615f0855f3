// The one real host of the process, put together on first use.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/posix_factories.h"
#include "platform/restoring_process.h"

namespace lumbrix {
namespace {

// Puts /dev/null on each of descriptors 0, 1 and 2 that the process was
// started without. Otherwise the next file opened takes that number: with
// standard output closed, the screen's text would be written into the
// bulletin file. open() gives the lowest free number, so going in order
// fills exactly the gaps. One poll looks at all three (it marks a number
// that is not open with POLLNVAL); should it fail, each is asked alone.
void OpenMissingStandardDescriptors() {
  pollfd standard[] = {{.fd = STDIN_FILENO, .events = 0, .revents = 0},
                       {.fd = STDOUT_FILENO, .events = 0, .revents = 0},
                       {.fd = STDERR_FILENO, .events = 0, .revents = 0}};
  int polled;
  do {
    polled = ::poll(standard, 3, 0);
  } while (polled < 0 && errno == EINTR);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    const bool missing =
        polled >= 0 ? (standard[fd].revents & POLLNVAL) != 0 : ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    if (!missing) continue;
    int opened;
    do {
      opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    } while (opened < 0 && errno == EINTR);
  }
}

struct StandardDescriptors {
  StandardDescriptors() { OpenMissingStandardDescriptors(); }
};

// Built in this order and torn down in reverse at exit: the standard
// descriptors are in place before any file is opened, and the process
// object refers to the terminal, which gives the terminal back when destroyed.
struct PosixHost {
  StandardDescriptors standard_descriptors;
  std::unique_ptr<FileSystem> files = posix::MakeFileSystem();
  std::unique_ptr<Terminal> terminal = posix::MakeTerminal();
  std::unique_ptr<Clock> clock = posix::MakeClock();
  std::unique_ptr<Process> process = MakeRestoringProcess(*terminal);
  std::unique_ptr<Helpers> helpers = posix::MakeHelpers();
  Platform platform{*files, *terminal, *clock, *process, helpers.get()};
};

}  // namespace

Platform& HostPlatform() {
  // With too little memory to start, the run never begins; it says so.
  constexpr std::string_view kOutOfMemory = "Out of memory";
  if (!posix::HoldMemoryReserve()) posix::RefuseToStart(kOutOfMemory);
  try {
    static PosixHost host;
    return host.platform;
  } catch (const std::bad_alloc&) {
    posix::RefuseToStart(kOutOfMemory);
  }
}

}  // namespace lumbrix
