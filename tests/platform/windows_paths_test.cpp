/*
 * Pins down with literal paths how HostPath makes a wide Windows path and which paths
 * DosDeviceName takes for a device; no file is opened.
 */
#include "platform/windows_paths.h"

#include <gtest/gtest.h>

namespace lumbrix::windows {
namespace {

TEST(WindowsHostPath, KeepsThePathButTurnsSlashesIntoBackslashes) {
  EXPECT_EQ(HostPath("C:\\BBS\\AREA3.LST"), L"C:\\BBS\\AREA3.LST");
  EXPECT_EQ(HostPath("C:/BBS/area3.lst"), L"C:\\BBS\\area3.lst");
  // Without a backslash after the colon the path is relative to drive C's current directory, so
  // adding one would name another file.
  EXPECT_EQ(HostPath("C:AREA3.LST"), L"C:AREA3.LST");
  EXPECT_EQ(HostPath("../FILES\\SPOT.TXT"), L"..\\FILES\\SPOT.TXT");
}

TEST(WindowsDosDeviceName, FindsTheDeviceOfTheLastName) {
  const struct {
    const char* path;
    const char* device;
  } cases[] = {
      {"NUL", "NUL"}, {"nul", "NUL"},   {"C:\\BBS\\NUL", "NUL"}, {"NUL.TXT", "NUL"}, {"Con", "CON"},     {"AUX", "AUX"},
      {"PRN", "PRN"}, {"COM1", "COM1"}, {"lpt9.lst", "LPT9"},    {"NUL ", "NUL"},    {"C:PRN", "PRN"},   {"COM0", ""},
      {"COM10", ""},  {"NULL", ""},     {"NUL\\SPOT.TXT", ""},   {"SPOT.TXT", ""},   {"CONFIG.SYS", ""}, {"", ""},
  };
  // A drive, an extension and a trailing blank don't hide a device: "lpt9.lst" gives "LPT9".
  for (const auto& c : cases) EXPECT_EQ(DosDeviceName(c.path), c.device) << '"' << c.path << '"';
}

}  // namespace
}  // namespace lumbrix::windows
