// The real host as lumbrix-check sees it on Windows, put together on first use.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows_factories.h"

namespace lumbrix {
namespace {

struct WindowsInspection {
  std::unique_ptr<FileSystem> files = windows::MakeFileSystem();
  std::unique_ptr<PathInspector> paths = windows::MakePathInspector();
  InspectionHost host{*files, *paths};
};

}  // namespace

InspectionHost& HostInspection() {
  static WindowsInspection inspection;
  return inspection.host;
}

void UseBinaryStandardStreams() {
  (void)::_setmode(::_fileno(stdin), _O_BINARY);
  (void)::_setmode(::_fileno(stdout), _O_BINARY);
}

}  // namespace lumbrix
