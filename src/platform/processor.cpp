// What the processor can do, for the text layer's searches. Built for every
// host: it depends on the processor and the C library, not on the system.
#include "platform/platform.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
// The C library's header is C; GCC's C++ takes its _Bool, clang's does not.
#include <sys/platform/x86.h>
#define LUMBRIX_FEATURES_FROM_LIBC 1
#endif

namespace lumbrix {

bool ProcessorHasWideCompares() {
#if defined(LUMBRIX_FEATURES_FROM_LIBC)
  // The C library read the processor's features as it loaded the program.
  // Asking the processor again costs, on a virtual machine, a trap to the
  // hypervisor for every question: more than a small listing's whole count.
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(POPCNT);
#elif defined(__x86_64__) && defined(__GNUC__)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

}  // namespace lumbrix
