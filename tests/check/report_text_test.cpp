// lumbrix-check's reports go to a terminal: whatever bytes the board's
// files, names and the host put into the facts, no control byte but the
// line feeds that end the report's lines comes out.
#include "check/report_text.h"

#include <gtest/gtest.h>

#include "check/report_json.h"

namespace lumbrix::check {
namespace {

// The offsets of the bytes of `out` below 32 (but line feeds) and of 127.
std::vector<std::size_t> ControlBytes(const std::string& out) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if ((byte < 32 && byte != '\n') || byte == 127) at.push_back(i);
  }
  return at;
}

TEST(Reports, NoControlByteOfTheFactsReachesTheTerminal) {
  const std::string title = "\x1b]0;x\x07";
  CheckReport report;
  report.directory = "/bbs/" + title;
  report.config.host.host_path = report.directory + "/lumbrix.cfg";
  report.config.values.push_back({3, "ListingPath", false, "A" + title, 0});
  report.config.findings.push_back({Severity::kWarning, "a finding with " + title + " and \r\x7f"});
  ListingFacts listing;
  listing.path = "A" + title;
  listing.host.host_path = "/bbs/A" + title;
  listing.findings.push_back({Severity::kFault, "\x1b[2J"});
  report.listing = listing;
  BulletinFacts bulletin;
  bulletin.host.host_path =
      "/bbs/\x9b"
      "2J";
  bulletin.outcome = "written \x08 there";
  report.bulletin = bulletin;
  DrawFacts draws;
  draws.total = 2;
  draws.entry = 1;
  // A listing line: its control codes named, its box characters drawn.
  draws.most_likely.push_back({1, "A.ZIP \x1b[1m\xC4\xC4", 1});
  draws.control_lines = 1;
  draws.control_listed.push_back({1, "A.ZIP \x1b[1m\xC4\xC4", 1});
  report.draws = draws;
  report.verdict = "verdict " + title;

  const std::string text = ReportText(report);
  EXPECT_EQ(ControlBytes(text), std::vector<std::size_t>{}) << text;
  EXPECT_NE(text.find("in /bbs/<x1B>]0;x<x07>"), std::string::npos) << text;
  EXPECT_NE(text.find("host path  /bbs/<x9B>2J"), std::string::npos) << text;
  EXPECT_NE(text.find("A.ZIP <x1B>[1m\u2500\u2500"), std::string::npos) << text;

  const std::string json = ReportJson(report);
  EXPECT_EQ(ControlBytes(json), std::vector<std::size_t>{}) << json;
  EXPECT_NE(json.find("\"directory\":\"/bbs/\\u001b]0;x\\u0007\""), std::string::npos) << json;
}

}  // namespace
}  // namespace lumbrix::check
