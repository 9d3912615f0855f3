// Helper threads on a POSIX host: a thread of the standard library each,
// started only when the process may run on more than one processor, so that
// a helper never takes turns with the work it is meant to run beside.
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

// A new thread waits in the queue of the processor that started it, busy
// with the program's own thread, until the host's balancing moves it: up to
// a scheduler tick (4 ms seen on a virtual machine), the time of a whole
// count of 100 MiB. So it is started allowed every processor the process
// may use but that one, which moves it at once to another, and, once it
// runs there and the move is done, allowed them all again.
class PosixHelperThread : public HelperThread {
 public:
  // `allowed`: the processors the process may use.
  PosixHelperThread(std::function<void()> work, const cpu_set_t& allowed) {
    thread_ = std::thread([this, work = std::move(work), allowed] {
      placed_.wait(false);
      ::pthread_setaffinity_np(::pthread_self(), sizeof allowed, &allowed);
      work();
    });
    cpu_set_t elsewhere = allowed;
    const int here = ::sched_getcpu();
    if (here >= 0 && CPU_ISSET(here, &elsewhere) && CPU_COUNT(&elsewhere) > 1) {
      CPU_CLR(here, &elsewhere);
      ::pthread_setaffinity_np(thread_.native_handle(), sizeof elsewhere, &elsewhere);
    }
    placed_.store(true);
    placed_.notify_one();
  }
  ~PosixHelperThread() override { thread_.join(); }

 private:
  std::atomic<bool> placed_ = false;  // the thread's first processors are set
  std::thread thread_;
};

// The processors the process may run on, as the host's scheduler allows it
// (a container or `taskset` may allow fewer than the machine has); nothing
// when the host does not say.
std::optional<cpu_set_t> AllowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
  return allowed;
}

// Blocks every signal while it lives. A thread starts with the signal mask
// of the thread that started it: one started meanwhile takes no signal, so
// the terminal's signals (a stop, a resize, a hangup) all reach the
// program's own thread, whose handlers look after the terminal.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &saved_);
  }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};

class PosixHelpers : public Helpers {
 public:
  std::size_t ProcessorsAllowed() const override {
    const std::optional<cpu_set_t> allowed = AllowedProcessors();
    return allowed ? static_cast<std::size_t>(std::max(CPU_COUNT(&*allowed), 1)) : 1;
  }
  std::unique_ptr<HelperThread> Start(std::function<void()> work) override {
    const std::optional<cpu_set_t> allowed = AllowedProcessors();
    if (!allowed || CPU_COUNT(&*allowed) < 2) return nullptr;
    const SignalsBlocked blocked;
    try {
      return std::make_unique<PosixHelperThread>(std::move(work), *allowed);
    } catch (const std::system_error&) {
      return nullptr;  // no thread to be had: the caller does without
    }
  }
};

}  // namespace

std::unique_ptr<Helpers> MakeHelpers() { return std::make_unique<PosixHelpers>(); }

}  // namespace lumbrix::posix
