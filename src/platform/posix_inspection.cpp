// The real host as lumbrix-check sees it, put together on first use.
#include "platform/posix_factories.h"

namespace lumbrix {
namespace {

struct PosixInspection {
  std::unique_ptr<FileSystem> files = posix::MakeFileSystem();
  std::unique_ptr<PathInspector> paths = posix::MakePathInspector();
  InspectionHost host{*files, *paths};
};

}  // namespace

InspectionHost& HostInspection() {
  static PosixInspection inspection;
  return inspection.host;
}

void UseBinaryStandardStreams() {}

}  // namespace lumbrix
