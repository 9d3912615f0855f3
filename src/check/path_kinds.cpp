/*
 * Puts the kind of a path into words for the report's sentences and tells which kinds must stay
 * unopened. KindText adds the link, if there is one, in front of the words KindAlone gives.
 */
#include "check/path_kinds.h"

#include "check/visible_bytes.h"

namespace lumbrix::check {
namespace {

const char* KindAlone(PathKind kind) {
  switch (kind) {
    case PathKind::kMissing: return "nothing yet";
    case PathKind::kFile: return "a file";
    case PathKind::kDirectory: return "a directory";
    case PathKind::kFifo: return "a FIFO";
    case PathKind::kDevice: return "a device";
    case PathKind::kOther: return "a socket or a block device";
  }
  return "a socket or a block device";
}

}  // namespace

bool LeftUnread(const PathFacts& host) { return host.kind == PathKind::kFifo || host.kind == PathKind::kDevice; }

std::string KindText(const PathFacts& host) {
  if (host.link_target.empty()) return KindAlone(host.kind);
  const std::string link = "a symbolic link to " + Visible(host.link_target);
  // A dangling link gets its own wording, since "nothing yet" does not read well after the target.
  if (host.kind == PathKind::kMissing) return link + ", which leads to nothing yet";
  return link + ", " + KindAlone(host.kind);
}

}  // namespace lumbrix::check
