/*
 * Takes the configuration's values through the readers a run uses, and looks at the file's raw
 * bytes to explain a value that is not what its line seems to hold. CheckConfig inspects the path,
 * opens the channel, fetches the bytes by a second read, then takes the values in order. A wrong
 * first value ends the reading, with its reason from IdentReason; a right one lets DiagnoseLines
 * compare lines with values afterwards. A RunError from opening or reading becomes a finding in
 * the returned facts.
 */
#include "check/config_check.h"

#include <array>
#include <regex>

#include "check/bytes_file_system.h"
#include "check/line_end_tally.h"
#include "check/path_kinds.h"
#include "check/visible_bytes.h"
#include "run/config.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix::check {
namespace {

constexpr std::string_view kConfigPath = "lumbrix.cfg";
constexpr std::string_view kIdentLine = kExpectedIdentLine;
constexpr int kChannel = 1;
// Tested before each block is read, so the last block can carry the total a little past this
// bound.
constexpr std::size_t kMostBytesLooked = 1 << 20;

// The value at `index` of the file: the identification line first, then
// the values of the run's own list.
struct Field {
  std::string_view name;
  bool number;
};
constexpr std::size_t kValues = kConfigFields.size() + 1;
Field FieldAt(std::size_t index) {
  if (index == 0) return {"IdentLine", false};
  return {kConfigFields[index - 1].name, kConfigFields[index - 1].IsNumber()};
}

// Reads the value at `index` as the run does, into `config` and for the report.
ConfigValue ReadValue(ChannelTable& channels, std::size_t index, SpotlightConfig& config) {
  const Field field = FieldAt(index);
  ConfigValue value{static_cast<int>(index + 1), std::string(field.name), field.number, {}, 0};
  if (index == 0) {
    value.text = channels.ReadTextField(kChannel);
    return value;
  }
  ReadConfigValue(channels, kChannel, index - 1, config);
  const ConfigField& read = kConfigFields[index - 1];
  if (read.IsNumber()) {
    value.value = config.*read.number;
  } else {
    value.text = config.*read.text;
  }
  return value;
}

// The file's bytes up to the end-of-file mark, for the diagnosis only.
std::string RawBytes(FileSystem& files) {
  // A PlatformError gives an empty string even after some blocks were read. DiagnoseLines then has
  // no lines to look at, and IdentReason goes by the value alone.
  std::string bytes;
  try {
    auto file = files.OpenForRead(std::string(kConfigPath));
    std::array<char, 4096> block;
    while (bytes.size() < kMostBytesLooked) {
      const std::size_t got = file->Read(block.data(), block.size());
      if (got == 0) break;
      bytes.append(block.data(), got);
    }
  } catch (const PlatformError&) {
    return {};
  }
  // The mark ends the data, so the bytes after it are cut off; otherwise text that no value comes
  // from would be diagnosed as lines.
  if (const std::size_t mark = bytes.find(static_cast<char>(kEndOfFileMark)); mark != std::string::npos) {
    bytes.resize(mark);
  }
  return bytes;
}

// The file's lines as the readers end them: at a carriage return, with a
// line feed right after it belonging to it.
std::vector<std::string> PhysicalLines(const std::string& bytes) {
  // A line feed that follows no carriage return stays inside its line, where DiagnoseLines looks
  // for it: "A\r\nB\nC\r" gives "A" and "B\nC".
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r') {
      line += bytes[i];
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  for (char c : text) {
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

// The result counts from 0, so a shown column is one more: "abc" and "abd" give 2, column 3. If
// one text begins the other, it is the shorter length.
std::size_t FirstDifference(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

// The fix for line feeds alone, naming the file found.
std::string ConvertHint(const ConfigFacts& facts) {
  return "convert it with: " +
         ConvertCommand(facts.host.host_path.empty() ? std::string(kConfigPath) : facts.host.host_path);
}

// Why the first value is not the identification line; `convert` is the fix
// for line feeds alone.
std::string IdentReason(const std::string& ident, const std::string& raw, const std::string& convert) {
  // The order matters: a byte-order mark or a line feed alone also makes the texts differ, and the
  // comparisons further down would then give a column without the cause. `ident` must differ from
  // the expected line.
  const std::string_view expected = kIdentLine;
  if (raw.starts_with("\xEF\xBB\xBF")) {
    return "The file begins with a UTF-8 byte-order mark (bytes EF BB BF), which becomes part of line 1: "
           "save it as plain text without one.";
  }
  const bool has_cr = raw.find('\r') != std::string::npos;
  const std::size_t first_lf = raw.find('\n');
  // Only the first line feed is looked at: in "A\r\nB\n" it follows a carriage return, so this
  // reason is passed over. At index 0 there is no byte before it to test.
  if (first_lf != std::string::npos && (first_lf == 0 || raw[first_lf - 1] != '\r')) {
    return std::string(has_cr ? "Line 1 ends with a line feed alone" : "The lines end with a line feed alone") +
           " (Unix line ends): lumbrix ends a line only at a carriage return, so the first value runs on into "
           "the lines after it; " +
           convert + ".";
  }
  if (EqualIgnoringCase(ident, expected)) {
    const std::size_t at = FirstDifference(ident, expected);
    return "Letter case differs at column " + std::to_string(at + 1) + " (" + Visible(ident.substr(at, 1)) + " where " +
           Visible(expected.substr(at, 1)) + " belongs): letter case counts.";
  }
  // Blanks are dropped for the test alone; the column comes from the texts as they stand, so "A
  // B" against "A B" is reported at column 3.
  if (WithoutBlanks(ident) == WithoutBlanks(expected)) {
    const std::size_t at = FirstDifference(ident, expected);
    return "A blank more or less at column " + std::to_string(at + 1) + ": every blank counts.";
  }
  const std::size_t at = FirstDifference(ident, expected);
  return "It differs from the expected line at column " + std::to_string(at + 1) + ".";
}

// Reads `line` alone, as the value it should hold, and says whether it
// holds more than that one value.
bool HoldsMoreThanOneValue(const std::string& line, bool number) {
  // The line becomes a small file in memory, with the line end that PhysicalLines removed put
  // back. If one read does not bring the channel to its end, something follows the value.
  BytesFileSystem alone(line + "\r\n");
  ChannelTable channels(alone);
  try {
    channels.OpenChannel(kConfigPath, kChannel, ChannelMode::kInput);
    if (number) {
      channels.ReadNumberField(kChannel);
    } else {
      channels.ReadTextField(kChannel);
    }
    return !channels.AtEndOfFile(kChannel);
  } catch (const RunError&) {
    return false;  // the value's own failure; the real read reports it
  }
}

std::string Trimmed(std::string_view text) {
  // A text of blanks alone gives an empty string. For "  12 " the start is 2 and the end 3, so two
  // bytes are kept.
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return std::string(text.substr(start, end - start + 1));
}

std::string WhyMoreThanOne(const std::string& line, bool number) {
  if (number) {
    if (line.find(',') != std::string::npos) return "a comma inside the number";
    return "a blank inside the number";
  }
  if (Trimmed(line).starts_with("\"")) return "text after the closing double quote";
  return "a comma outside double quotes";
}

bool IsPlainNumber(const std::string& text) {
  // The whole text must match, with an exponent after E or D and a closing ! or # allowed: "-.5",
  // "5." and "1D+3" pass, while an empty text, "." and "1x" do not.
  static const std::regex kNumber(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([EeDd][+-]?[0-9]+)?[!#]?)");
  return std::regex_match(text, kNumber);
}

// Values that do not come from their own line, and number lines that hold no number.
void DiagnoseLines(const std::string& raw, ConfigFacts& facts) {
  const std::vector<std::string> lines = PhysicalLines(raw);
  // Lines and values pair up by index only while each line gives one value. The first line that
  // breaks this ends the loop, since later findings could name the wrong field; an odd number
  // shifts nothing, so the loop goes on after it.
  for (std::size_t i = 0; i < kValues && i < lines.size(); ++i) {
    const Field field = FieldAt(i);
    const std::string& line = lines[i];
    const std::string n = std::to_string(i + 1);
    if (line.find('\n') != std::string::npos) {
      facts.findings.push_back(
          {Severity::kWarning, "Line " + n + " (" + std::string(field.name) +
                                   ") holds a line feed with no carriage return before it, so lumbrix reads the "
                                   "line after it as part of this one: end every line with CR LF; " +
                                   ConvertHint(facts) + "."});
      return;
    }
    if (HoldsMoreThanOneValue(line, field.number)) {
      std::string text = "Line " + n + " (" + std::string(field.name) + ") holds more than one value (" +
                         WhyMoreThanOne(line, field.number) + "): ";
      if (i + 1 < kValues) {
        text += "lumbrix reads its rest as " + std::string(FieldAt(i + 1).name) +
                ", and every later value from the line before its own; line 7 is never read.";
      } else {
        text += "the rest is never read.";
      }
      if (!field.number) text += " Put the value between double quotes to keep a comma in it.";
      facts.findings.push_back({Severity::kWarning, text});
      return;
    }
    if (field.number && !IsPlainNumber(Trimmed(line))) {
      // Reading may have stopped at a failure and left fewer values than lines, so the index is
      // tested before the address is taken.
      const ConfigValue* value = i < facts.values.size() ? &facts.values[i] : nullptr;
      facts.findings.push_back({Severity::kWarning, "Line " + n + " (" + std::string(field.name) + ") " +
                                                        VisibleQuoted(Trimmed(line)) +
                                                        " is not a plain number: lumbrix reads " +
                                                        (value ? NumberShown(value->value) : std::string("0")) + "."});
    }
  }
}

}  // namespace

ConfigFacts CheckConfig(FileSystem& files, PathInspector& paths) {
  ConfigFacts facts;
  facts.host = paths.Inspect(kConfigPath);
  // Settled before the channel is opened, because a FIFO could keep the check waiting for a
  // writer.
  if (LeftUnread(facts.host)) {
    facts.findings.push_back(
        {Severity::kWarning, "lumbrix.cfg is " + KindText(facts.host) +
                                 ", so lumbrix-check does not read it: a run reads its values from " +
                                 (facts.host.kind == PathKind::kFifo ? "what a writer writes, and waits for one"
                                                                     : "what the device gives") +
                                 "."});
    return facts;
  }
  ChannelTable channels(files);
  try {
    channels.OpenChannel(kConfigPath, kChannel, ChannelMode::kInput);
  } catch (const RunError& failure) {
    std::string text = "lumbrix.cfg cannot be opened: " + FailureText(failure);
    if (!facts.host.reason.empty()) text += " (" + Visible(facts.host.reason) + ")";
    text += ". lumbrix reads it from the directory it runs in.";
    facts.findings.push_back({Severity::kFault, text});
    return facts;
  }
  const std::string raw = RawBytes(files);

  SpotlightConfig config;
  for (std::size_t i = 0; i < kValues; ++i) {
    try {
      facts.values.push_back(ReadValue(channels, i, config));
    } catch (const RunError& failure) {
      std::string text = "Reading value " + std::to_string(i + 1) + " (" + std::string(FieldAt(i).name) +
                         ") fails with " + FailureText(failure);
      if (failure.number() == errors::kInputPastEndOfFile) {
        text += ": the file holds only " + std::to_string(i) + " of the seven values";
      }
      facts.findings.push_back({Severity::kFault, text + "."});
      break;
    }
    // The run stops at this point too, so no further value is read, and the test after the loop
    // keeps DiagnoseLines from running.
    if (i == 0 && facts.values[0].text != kIdentLine) {
      const std::string& ident = facts.values[0].text;
      facts.findings.push_back({Severity::kFault,
                                "Line 1 is not the identification line, so lumbrix shows \"You Changed Line One In The "
                                "Configuration File!\" and stops. " +
                                    IdentReason(ident, raw, ConvertHint(facts)),
                                LineComparison{ident, std::string(kIdentLine), FirstDifference(ident, kIdentLine)}});
      break;
    }
  }
  try {
    channels.CloseAllChannels();
  } catch (const RunError&) {
    // An input channel has nothing to write out.
  }
  // A stop at an earlier value leaves `config` partly filled, so it is handed on only when every
  // value was read.
  if (facts.values.size() == kValues) facts.config = config;
  // This runs even when a later value failed, since a shifted line can be what made it fail.
  if (!facts.values.empty() && facts.values[0].text == kIdentLine) DiagnoseLines(raw, facts);
  return facts;
}

}  // namespace lumbrix::check
