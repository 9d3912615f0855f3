/*
 * Works out what a run would meet at the bulletin path by asking the inspector about it, without
 * opening anything. CheckBulletin applies the channel's own path rules first, then goes through
 * the obstacles in a fixed order and keeps at most one fault. Only a path without a fault reaches
 * Outcome, so the facts carry either a finding or an outcome, and Outcome can take for granted
 * what the earlier tests settled.
 */
#include "check/bulletin_check.h"

#include <string>
#include <string_view>

#include "check/path_kinds.h"
#include "check/visible_bytes.h"
#include "textio/channel_path.h"
#include "textio/run_error.h"

namespace lumbrix::check {
namespace {

// What every run does with a bulletin path that nothing stops, by what
// stands there: a new file is created, a file is replaced whole or written
// in place, a FIFO or a device is written as it stands.
std::string Outcome(PathInspector& paths, const PathFacts& host) {
  // A link target that is not empty marks a symbolic link, and the wording then has to tell the
  // link from the file it leads to.
  const bool link = !host.link_target.empty();
  switch (host.kind) {
    case PathKind::kMissing:
      if (link) return KindText(host) + "; the first run creates the file through the link";
      // True only because CheckBulletin has already turned away a missing directory and a place
      // where nothing can be created.
      return "not there yet; its directory can be written, so the first run creates it";
    case PathKind::kFifo:
      return KindText(host) +
             ": a run opens it without waiting and writes the bulletin to whoever reads it; with no reader the "
             "open fails with error 75 \"Path/File access error\" (\"no reader\" in the failure log), and the run "
             "goes into recovery";
    case PathKind::kDevice: {
      std::string text = KindText(host) + ": every run writes the bulletin straight to it";
#if defined(_WIN32)
      constexpr std::string_view kNullDevice = "\\\\.\\NUL";
      constexpr std::string_view kNullName = "NUL";
#else
      constexpr std::string_view kNullDevice = "/dev/null";
      constexpr std::string_view kNullName = "/dev/null";
#endif
      // The host path may be the null device's own name, or another path that SameFile finds to be
      // the same device.
      if (host.host_path == kNullDevice || paths.SameFile(host.host_path, std::string(kNullDevice))) {
        text += ", and ";
        text += kNullName;
        text += " throws it away";
      }
      return text;
    }
    case PathKind::kFile: {
      // A replacement would part a file with further names from them, and
      // needs a directory where it may make the new file.
      const std::string file = link ? "the target" : "it";
      std::string why;
      // Only one reason is given, and further names win over the directory: a file with 3 names in
      // a directory that may not be written reads "it has 3 names, so every run writes it in
      // place".
      if (host.names > 1) {
        why = (link ? "the target has " : "it has ") + std::to_string(host.names) + " names, so ";
      } else if (!host.directory_writable) {
        why = (link ? "the target's directory" : "its directory") + std::string(" may not be written, so ");
      }
      const std::string start =
          link ? "a symbolic link to " + Visible(host.link_target) + "; " : "exists and can be written; ";
      const std::string end = link ? ", and the link stays" : "";
      // Any reason found above rules out replacement, so an empty `why` is what selects the two
      // replacing texts below.
      if (!why.empty()) return start + why + "every run writes " + file + " in place" + end;
      if (link) return start + "every run replaces the target" + end;
      return start + "every run replaces it whole: it writes a new file beside it and renames that into its place";
    }
    // CheckBulletin reports a directory as a fault before it calls Outcome, so the text after the
    // switch serves the other kinds.
    case PathKind::kDirectory:
    case PathKind::kOther: break;
  }
  return KindText(host) + ": a run opens it as it stands, and nothing replaces it";
}

}  // namespace

BulletinFacts CheckBulletin(PathInspector& paths, const std::string& path, const std::string& listing_host) {
  BulletinFacts facts;
  facts.path = path;
  try {
    // Comes before the inspection, so a path that the channel would refuse never reaches the host.
    // On this return the host facts keep their defaults and say nothing about the path.
    CheckChannelPath(path);
  } catch (const RunError& failure) {
    facts.findings.push_back(
        {Severity::kFault, "The bulletin path cannot be opened: error " + std::to_string(failure.number()) + " \"" +
                               std::string(failure.message()) + "\" (empty, or a character no file name may hold)."});
    return facts;
  }
  facts.host = paths.Inspect(path);
  const PathFacts& host = facts.host;
  // The order of this chain picks the message. A link into a missing directory must be tested
  // before the plain missing directory, since both have directory_exists false but the run fails
  // with 53 in one case and 76 in the other.
  if (!host.directory_exists && !host.link_target.empty()) {
    // The open that creates the file goes through the link and finds no
    // directory where it leads; the host calls that a missing file.
    facts.findings.push_back({Severity::kFault, "The bulletin path is a symbolic link to " + Visible(host.link_target) +
                                                    " in a directory that does not exist, so creating "
                                                    "the bulletin fails with error 53 \"File not found\"."});
  } else if (!host.directory_exists) {
    std::string text =
        "The bulletin's directory does not exist, so creating the bulletin fails with error 76 "
        "\"Path not found\"";
    if (!host.missing_name.empty()) {
      text += ": \"" + Visible(host.missing_name) + "\" is missing in " + Visible(host.missing_in);
    }
    facts.findings.push_back({Severity::kFault, text + "."});
  } else if (host.kind == PathKind::kDirectory) {
    // Tested before the write permission, so that a directory is named as such and not merely
    // called unwritable.
    facts.findings.push_back({Severity::kFault,
                              "The bulletin path names a directory, so creating the bulletin fails "
                              "with error 75 \"Path/File access error\"."});
  } else if (!host.writable) {
    // Covers both a file that cannot be written and a missing one that cannot be created; the kind
    // chooses the words.
    facts.findings.push_back(
        {Severity::kFault, std::string("The bulletin ") +
                               (host.kind == PathKind::kMissing ? "cannot be created there" : "cannot be written") +
                               " (" + Visible(host.reason) +
                               "), so the run fails with error 75 \"Path/File access error\"."});
  } else if (!listing_host.empty() && paths.SameFile(host.host_path, listing_host)) {
    // The host paths are compared, not the texts in lumbrix.cfg, which may spell one file in two
    // ways. An empty listing_host skips the test.
    facts.findings.push_back({Severity::kFault,
                              "The bulletin path names the listing itself: the first run would "
                              "replace the listing with its bulletin."});
  }
  if (facts.findings.empty()) facts.outcome = Outcome(paths, host);
  return facts;
}

}  // namespace lumbrix::check
