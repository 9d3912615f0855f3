/*
 * Writes eight bytes to a fake file limited to five: the call must raise kNoSpace and still leave
 * the first five bytes stored.
 */
#include "support/fake_platform.h"

#include <gtest/gtest.h>

namespace lumbrix::testing {
namespace {

TEST(MemoryFileSystem, DiskFullFailsInTheMiddleOfABlock) {
  MemoryFileSystem fs;
  fs.FailWrite("OUT", FileFault::kNoSpace, 5);
  auto out = fs.OpenForWrite("OUT");
  try {
    out->Write("abcdefgh", 8);
    FAIL() << "expected kNoSpace";
  } catch (const PlatformError& e) {
    EXPECT_EQ(e.fault(), FileFault::kNoSpace);
  }
  EXPECT_EQ(fs.Content("OUT"), "abcde");
}

}  // namespace
}  // namespace lumbrix::testing
