/*
 * Writes a whole CheckReport as one line of JSON with a line feed at its end. ReportJson goes
 * through the report in a fixed order and appends to a single Json writer; the helpers add their
 * members to whatever object is open at the time. A configuration, listing, bulletin or draws
 * section is an object of its own, and the last three become null when the report lacks them. The
 * writer does not check nesting, so each Open or OpenList needs its own closing call.
 */
#include "check/report_json.h"

#include <cmath>
#include <cstdio>

#include "check/visible_bytes.h"
#include "textio/cp437.h"
#include "version.h"

namespace lumbrix::check {
namespace {

// Builds a JSON text member by member; commas go in by themselves.
class Json {
 public:
  // Without a key the bracket stands alone, as the outermost object and the elements of a list
  // need it.
  Json& Open(std::string_view key = {}) { return Key(key).Raw("{", true); }
  Json& Close() { return Raw("}"); }
  Json& OpenList(std::string_view key = {}) { return Key(key).Raw("[", true); }
  Json& CloseList() { return Raw("]"); }
  Json& String(std::string_view key, std::string_view bytes) { return Key(key).Raw(Quoted(bytes)); }
  Json& Number(std::string_view key, std::size_t n) { return Key(key).Raw(std::to_string(n)); }
  Json& Float(std::string_view key, float value) {
    // JSON has no way to write infinity or a NaN, so such a value becomes null.
    if (!std::isfinite(value)) return Null(key);
    char text[32];
    // Nine significant digits are enough to get the same float back when the text is read.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return Key(key).Raw(text);
  }
  Json& Bool(std::string_view key, bool value) { return Key(key).Raw(value ? "true" : "false"); }
  Json& Null(std::string_view key) { return Key(key).Raw("null"); }

  // Moves the text out, so this is the last call on a writer.
  std::string Take() { return std::move(out_) + "\n"; }

 private:
  // Each value passes through here first, so this is the one place that writes commas. Number("a",
  // 1).Number("b", 2) gives "a":1,"b":2 because Raw leaves a comma due after the 1.
  Json& Key(std::string_view key) {
    if (needs_comma_) out_ += ',';
    needs_comma_ = false;
    if (!key.empty()) out_ += Quoted(key) + ':';
    return *this;
  }
  // After an opening bracket no comma is due; after anything else one is.
  Json& Raw(std::string_view text, bool opens = false) {
    out_ += text;
    needs_comma_ = !opens;
    return *this;
  }
  static std::string Quoted(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
      // Where char is signed, bytes from 128 up would be negative and fall into the test for
      // control codes below.
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"' || byte == '\\') {
        out += '\\';
        out += c;
      } else if (byte < 32 || byte == 127) {
        // Six characters and the closing zero fit in the eight.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
        out += escaped;
      } else if (byte >= 128) {
        AppendUtf8(Cp437CodePoint(byte), out);
      } else {
        out += c;
      }
    }
    return out + "\"";
  }

  std::string out_;
  bool needs_comma_ = false;
};

// These words are values in the output, so programs that read the report depend on them; the
// sentences for people use other words.
const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kFault: return "fault";
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
  }
  // Reached only by a value outside the enum.
  return "note";
}

const char* KindName(PathKind kind) {
  switch (kind) {
    case PathKind::kMissing: return "missing";
    case PathKind::kFile: return "file";
    case PathKind::kDirectory: return "directory";
    case PathKind::kOther: return "other";
    case PathKind::kFifo: return "fifo";
    case PathKind::kDevice: return "device";
  }
  return "other";
}

void Findings(Json& json, const std::vector<Finding>& findings) {
  json.OpenList("findings");
  for (const Finding& f : findings) {
    json.Open().String("severity", SeverityName(f.severity)).String("text", f.text);
    // Only a finding that compares two texts has these three members; the others leave them out
    // instead of writing null.
    if (f.compared) {
      json.String("read", f.compared->read).String("expected", f.compared->expected);
      // The position counts from 0 and the column from 1, so a difference at the very first
      // character is column 1.
      json.Number("column", f.compared->at + 1);
    }
    json.Close();
  }
  json.CloseList();
}

// Adds members to the object already open and opens none itself, so configuration, listing and
// bulletin show the same host members beside their own.
void Host(Json& json, const PathFacts& host) {
  json.String("host_path", host.host_path).String("kind", KindName(host.kind));
  // missing_in has a meaning only beside a missing name, so it is left out when missing_name is
  // null.
  if (host.missing_name.empty()) {
    json.Null("missing_name");
  } else {
    json.String("missing_name", host.missing_name).String("missing_in", host.missing_in);
  }
  json.Bool("directory_exists", host.directory_exists).Bool("writable", host.writable).String("reason", host.reason);
  if (host.link_target.empty()) {
    json.Null("link_target");
  } else {
    json.String("link_target", host.link_target);
  }
}

void Lines(Json& json, std::string_view key, const std::vector<ListedLine>& lines, std::size_t total) {
  json.OpenList(key);
  for (const ListedLine& l : lines) {
    json.Open().Number("line", l.line).String("text", l.text).Number("draws", l.draws);
    // Without draws the share is 0, which avoids dividing by zero. A line written by 3 of 12 draws
    // has the share 0.25.
    json.Float("share", total == 0 ? 0.0f : static_cast<float>(l.draws) / static_cast<float>(total)).Close();
  }
  json.CloseList();
}

}  // namespace

std::string ReportJson(const CheckReport& report) {
  Json json;
  json.Open().String("version", kVersion).String("directory", report.directory);
  json.Number("status", static_cast<std::size_t>(report.status)).String("verdict", report.verdict);

  json.Open("config");
  Host(json, report.config.host);
  json.OpenList("values");
  for (const ConfigValue& v : report.config.values) {
    json.Open().Number("line", static_cast<std::size_t>(v.line)).String("name", v.name);
    // Both forms use the key "value", so a reader tells a number from a text by its JSON type.
    if (v.number) {
      json.Float("value", v.value);
    } else {
      json.String("value", v.text);
    }
    json.Close();
  }
  json.CloseList();
  Findings(json, report.config.findings);
  json.Close();

  if (report.listing) {
    const ListingFacts& l = *report.listing;
    json.Open("listing").String("path", l.path);
    Host(json, l.host);
    json.Bool("counted", l.counted).Number("lines", l.lines_read).Float("line_count", l.line_count);
    json.Open("line_ends").Number("cr_lf", l.ends.cr_lf).Number("cr", l.ends.cr_alone).Number("lf", l.ends.lf_alone);
    json.Bool("last_line_unended", l.ends.unended_last).Close();
    if (l.mark) {
      json.Open("end_mark").Number("offset", l.mark->offset).Number("hidden_lines", l.mark->hidden_lines).Close();
    } else {
      json.Null("end_mark");
    }
    Findings(json, l.findings);
    json.Close();
  } else {
    json.Null("listing");
  }

  if (report.bulletin) {
    json.Open("bulletin").String("path", report.bulletin->path);
    Host(json, report.bulletin->host);
    json.String("outcome", report.bulletin->outcome);
    Findings(json, report.bulletin->findings);
    json.Close();
  } else {
    json.Null("bulletin");
  }

  if (report.draws) {
    const DrawFacts& d = *report.draws;
    json.Open("draws").Number("total", d.total).Number("first", d.first).Number("last", d.last);
    json.Number("entry", d.entry).Number("blank_or_rule", d.blank_or_rule).Number("past_end", d.past_end());
    json.Number("past_end_in_skip", d.past_end_in_skip).Number("past_end_at_candidate", d.past_end_at_candidate);
    json.Number("past_end_in_copy", d.past_end_in_copy).Number("header_only", d.header_only);
    json.Number("beyond_count", d.beyond_count);
    json.OpenList("failing");
    // The empty key makes each draw a bare number in the list.
    for (std::size_t draw : d.failing) json.Number({}, draw);
    json.CloseList();
    json.Number("file_entries", d.file_entries).Number("unreachable", d.unreachable);
    // The three lists of lines take their shares from the same total, so the shares can be
    // compared across them.
    Lines(json, "unreachable_lines", d.unreachable_lines, d.total);
    Lines(json, "most_likely", d.most_likely, d.total);
    json.Number("control_code_lines", d.control_lines);
    Lines(json, "control_code_listed", d.control_listed, d.total);
    Findings(json, d.findings);
    json.Close();
  } else {
    json.Null("draws");
  }
  json.Close();
  return json.Take();
}

}  // namespace lumbrix::check
