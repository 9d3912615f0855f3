// Helper threads on the POSIX host: a helper runs its work on a thread of
// its own that takes no signal and may use every processor the process may,
// and none starts where the process may run on one processor only.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "platform/posix_factories.h"

namespace lumbrix::posix {
namespace {

bool AllBlocked(const sigset_t& mask) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM, SIGTSTP, SIGCONT, SIGWINCH, SIGTTOU}) {
    if (sigismember(&mask, signal) != 1) return false;
  }
  return true;
}

TEST(PosixHelpers, AHelperRunsOnAThreadOfItsOwnThatTakesNoSignal) {
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "this process may run on one processor only";
  sigset_t before;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &before);

  std::unique_ptr<Helpers> helpers = MakeHelpers();
  EXPECT_EQ(helpers->ProcessorsAllowed(), static_cast<std::size_t>(CPU_COUNT(&allowed)));
  const std::thread::id own = std::this_thread::get_id();
  std::thread::id ran_on;
  sigset_t helper_mask;
  cpu_set_t helper_processors;
  std::unique_ptr<HelperThread> helper = helpers->Start([&] {
    ran_on = std::this_thread::get_id();
    ::pthread_sigmask(SIG_SETMASK, nullptr, &helper_mask);
    ::sched_getaffinity(0, sizeof helper_processors, &helper_processors);
  });
  ASSERT_NE(helper, nullptr);
  helper.reset();  // waits for the work
  EXPECT_NE(ran_on, own);
  EXPECT_TRUE(AllBlocked(helper_mask));
  // Started away from the program's processor, the work runs free to use
  // every processor the process may.
  EXPECT_TRUE(CPU_EQUAL(&helper_processors, &allowed));
  sigset_t after;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int signal = 1; signal < NSIG; ++signal) {
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << "signal " << signal;
  }
}

TEST(PosixHelpers, NoneStartsOnOneProcessor) {
  cpu_set_t allowed;
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  std::atomic<bool> ran = false;
  std::unique_ptr<HelperThread> helper = MakeHelpers()->Start([&] { ran = true; });
  ::sched_setaffinity(0, sizeof allowed, &allowed);
  EXPECT_EQ(helper, nullptr);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lumbrix::posix
