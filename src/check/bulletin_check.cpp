#include "check/bulletin_check.h"

#include "textio/channel_path.h"
#include "textio/run_error.h"

namespace lumbrix::check {

BulletinFacts CheckBulletin(PathInspector& paths, const std::string& path, const std::string& listing_host) {
  BulletinFacts facts;
  facts.path = path;
  try {
    CheckChannelPath(path);
  } catch (const RunError& failure) {
    facts.findings.push_back(
        {Severity::kFault, "The bulletin path cannot be opened: error " + std::to_string(failure.number()) + " \"" +
                               std::string(failure.message()) + "\" (empty, or a character no file name may hold)."});
    return facts;
  }
  facts.host = paths.Inspect(path);
  const PathFacts& host = facts.host;
  if (!host.directory_exists) {
    std::string text =
        "The bulletin's directory does not exist, so creating the bulletin fails with error 76 "
        "\"Path not found\"";
    if (!host.missing_name.empty()) text += ": \"" + host.missing_name + "\" is missing in " + host.missing_in;
    facts.findings.push_back({Severity::kFault, text + "."});
  } else if (host.kind == PathKind::kDirectory) {
    facts.findings.push_back({Severity::kFault,
                              "The bulletin path names a directory, so creating the bulletin fails "
                              "with error 75 \"Path/File access error\"."});
  } else if (!host.writable) {
    facts.findings.push_back(
        {Severity::kFault, std::string("The bulletin ") +
                               (host.kind == PathKind::kMissing ? "cannot be created there" : "cannot be written") +
                               " (" + host.reason + "), so the run fails with error 75 \"Path/File access error\"."});
  } else if (!listing_host.empty() && paths.SameFile(host.host_path, listing_host)) {
    facts.findings.push_back({Severity::kFault,
                              "The bulletin path names the listing itself: the first run would "
                              "replace the listing with its bulletin."});
  }
  return facts;
}

}  // namespace lumbrix::check
