// The real host as lumbrix-check sees it on Windows, put together on first use.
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

}  // namespace lumbrix
