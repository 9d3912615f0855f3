/*
 * Runs the lumbrix-list command from its arguments to its exit status. RunList ties it to the
 * process's own streams; RunListCommand parses the options, prints a text or calls Convert, and
 * turns the outcome into a status and the messages for standard error. Convert opens the input,
 * settles the layout from the first lines, then passes the lines in order through one Converter to
 * the output.
 */
#include "list/list_command.h"

#include <algorithm>

#include "list/converter.h"
#include "list/dialect_table.h"
#include "list/line_reader.h"
#include "list/list_error.h"
#include "list/list_options.h"
#include "list/output_target.h"
#include "list/text_fields.h"
#include "textio/visible_bytes.h"
#include "version.h"

namespace lumbrix::list {
namespace {

constexpr std::string_view kUsage =
    "Usage: lumbrix-list [--from NAME] [--entries-only] [--drop-placeholders]\n"
    "         [--marker C] [--marker-column N] [--desc-column N] [--indent N]\n"
    "         [INPUT [OUTPUT]]\n"
    "       lumbrix-list --from help | --help | --version\n"
    "\n"
    "Reads a board's file list (INPUT, or standard input when it is absent or -)\n"
    "and writes it as a Lumbrix listing (OUTPUT, or standard output): an entry\n"
    "line a file, the description's further lines with \"|\" in column 32, no\n"
    "line past column 80, CR LF line ends. A file is written beside the old one\n"
    "and put in its place at the end; nothing is written when the conversion fails.\n"
    "\n"
    "  --from NAME          the list's layout; auto (the default) recognises it\n"
    "                       and says why; --from help lists the names\n"
    "  --entries-only       leave out titles, headers, footers and blank lines\n"
    "                       (kept otherwise, as lines that begin with a blank)\n"
    "  --drop-placeholders  leave out descriptions such as \"No description\n"
    "                       available\" and a file's own name given as one\n"
    "  --marker C           the character that marks a further description line\n"
    "  --marker-column N    the column the marker stands in\n"
    "  --desc-column N      the column the description begins in\n"
    "  --indent N           the blanks that begin a further description line\n"
    "\n"
    "The last line on standard error sums up: the layout, the entries and lines\n"
    "written, the descriptions wrapped to fit, the bytes changed and the warnings.\n"
    "Exit status: 0 written, 1 written with warnings, 2 nothing written.\n"
    "\n"
    "See lumbrix-list(1), lumbrix(1) and lumbrix-check(1).\n";

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Layout options that the layout chosen does not take: each is a warning.
void WarnOfUnusedOptions(const ListOptions& options, const DialectInfo& dialect, Warnings& warnings) {
  for (std::string_view given : options.given) {
    const std::string_view takes = dialect.takes;
    bool taken = false;
    // One option's name can be part of another's, so the search goes on after a hit. For marker in
    // "marker-column, marker", the hit at 0 is followed by a hyphen and does not count; the one at
    // 15 follows a blank and ends the list, so the option is taken.
    for (std::size_t at = takes.find(given); at != std::string_view::npos; at = takes.find(given, at + 1)) {
      const std::size_t end = at + given.size();
      taken = taken || ((at == 0 || takes[at - 1] == ' ') && (end == takes.size() || takes[end] == ','));
    }
    if (!taken) {
      // The 0 stands where a message belongs to no line of the input.
      warnings.Add(0, "--" + std::string(given) + " means nothing to the " + std::string(dialect.name) +
                          " layout; it is not used");
    }
  }
}

// Owned by RunListCommand and filled in as Convert goes on, so the notes and warnings gathered
// before a ListError can still be shown.
struct Conversion {
  std::string notes;  // what auto-detection recognised
  Warnings warnings;
  Tally tally;
  std::string layout;
  std::string written_to;
};

void Convert(const ListOptions& options, FileSystem& files, ListStreams streams, Conversion& result) {
  std::unique_ptr<FileHandle> input;
  ByteSource source;
  if (options.input == "-") {
    // The source refers to Convert's own variables, so the reader that takes it over must not
    // outlive this call.
    source = [&](char* buffer, std::size_t size) {
      const std::size_t got = std::fread(buffer, 1, size, streams.input);
      // A short read can mean the end or an error; the stream is asked only when nothing came, so
      // bytes read before an error are handed on first.
      if (got == 0 && std::ferror(streams.input)) throw ListError(0, "cannot read standard input");
      return got;
    };
  } else {
    try {
      input = files.OpenForRead(options.input);
    } catch (const PlatformError& error) {
      throw ListError(0, "cannot read " + Visible(options.input) + ": " +
                             (error.reason().empty() ? std::string(error.what()) : error.reason()));
    }
    source = [&](char* buffer, std::size_t size) {
      try {
        return input->Read(buffer, size);
      } catch (const PlatformError& error) {
        // Turned into a ListError because that is what RunListCommand catches around Convert.
        throw ListError(0, "cannot read " + Visible(options.input) + ": " + error.reason());
      }
    };
  }
  LineReader reader(std::move(source));

  // The first lines are read ahead, for the detection, and then converted.
  std::vector<InputLine> ahead;
  // The count is tested before Next is called; the other way round, a 25th line would be taken
  // from the reader and lost.
  for (InputLine line; ahead.size() < kRecognisedLines && reader.Next(line);) ahead.push_back(line);
  // An input that begins with a byte 26 ends here too, since Next gives no line for it.
  if (ahead.empty()) throw ListError(0, "the input is empty: there is no file list to convert");

  // A name that is not in the table, as auto is not, gives nullptr and so starts the detection.
  const DialectInfo* dialect = FindDialect(options.from);
  if (dialect == nullptr) {
    FirstLines first;
    for (const InputLine& line : ahead) first.push_back(line.text);
    const auto recognised = RecogniseLayout(first);
    if (!recognised) {
      throw ListError(0, "no layout recognised in the first " + Plural(first.size(), "line", "lines") +
                             "; name it with --from (lumbrix-list --from help lists them)");
    }
    dialect = recognised->dialect;
    result.notes = "lumbrix-list: recognised " + std::string(dialect->name) + ": " + recognised->why + "\n";
  }
  result.layout = dialect->name;
  WarnOfUnusedOptions(options, *dialect, result.warnings);
  // A list in code page 437 written out in UTF-8 (Synchronet's -utf8).
  ConvertOptions convert = options.convert;
  // Only the lines read ahead decide this, joined without their line ends. Layouts already marked
  // as UTF-8 and the run's own listing are left out of the test.
  if (!dialect->utf8 && !IsListingLayout(*dialect)) {
    std::string start;
    for (const InputLine& line : ahead) start += line.text;
    if (LooksLikeUtf8(start)) {
      convert.utf8 = true;
      result.notes += "lumbrix-list: the text is UTF-8: each character is written in code page 437\n";
    }
  }

  // Made only once the layout is settled, so an empty or unrecognised input fails before an output
  // is set up.
  std::unique_ptr<OutputTarget> target =
      options.output == "-" ? StreamOutput(streams.output) : FileOutput(files, options.output);
  result.written_to = target->Name();
  ListingOutput output(*target);
  Converter converter(*dialect, options.layout, convert, output, result.warnings);
  std::size_t lines = 0;
  // The lines read ahead go first, because the reader has already passed them. Afterwards `lines`
  // holds the number of the last line taken, which Finish is given.
  for (const InputLine& line : ahead) {
    converter.Take(line);
    lines = line.number;
  }
  ahead.clear();
  for (InputLine line; reader.Next(line);) {
    converter.Take(line);
    lines = line.number;
  }
  // Closed before the listing takes its place, which may be the input's:
  // Windows replaces no file that is open.
  input.reset();
  converter.Finish(lines);
  // These are values the reader has stored, so they can be asked for after the input is closed.
  // Next must not be called any more, as its source reads through `input`.
  if (reader.DataAfterMark()) {
    result.warnings.Add(reader.MarkLine(), "a byte 26 (end-of-file mark) ends the data; what follows it is left out");
  }
  result.tally = converter.tally();
}

}  // namespace

// The messages for standard error are returned, not written, and the files and streams come from
// the caller; only help, version and converted text go to streams.output.
ListResult RunListCommand(const std::vector<std::string_view>& args, FileSystem& files, ListStreams streams) {
  ListOptions options;
  try {
    options = ParseListOptions(args);
  } catch (const ListError& error) {
    // No conversion exists yet, so there are no notes or warnings to put before the message.
    return {kNothingWritten, "lumbrix-list: " + std::string(error.what()) + "; try lumbrix-list --help\n"};
  }
  auto print = [&](std::string_view text) { std::fwrite(text.data(), 1, text.size(), streams.output); };
  switch (options.action) {
    case ListOptions::Action::kHelp: print(kUsage); return {};
    case ListOptions::Action::kVersion: print("lumbrix-list " + std::string(kVersion) + "\n"); return {};
    case ListOptions::Action::kLayouts: print(DialectHelp()); return {};
    case ListOptions::Action::kConvert: break;
  }
  Conversion conversion;
  try {
    Convert(options, files, streams, conversion);
  } catch (const ListError& error) {
    // What was recognised and warned of comes before the error, in the order in which it arose.
    return {kNothingWritten,
            conversion.notes + conversion.warnings.Text() + "lumbrix-list: " + error.what() + "; nothing written\n"};
  }
  const Tally& tally = conversion.tally;
  const std::size_t warnings = conversion.warnings.count();
  std::string summary = "lumbrix-list: " + conversion.layout + ": " + Plural(tally.entries, "entry", "entries") + ", " +
                        Plural(tally.lines, "line", "lines") + ", " +
                        Plural(tally.wrapped, "description wrapped", "descriptions wrapped") + ", " +
                        Plural(tally.changed(), "byte changed", "bytes changed") + ", " +
                        Plural(warnings, "warning", "warnings") + ", written to " + conversion.written_to + "\n";
  // A single warning, such as one for an unused option, is enough to change the status from
  // kWritten to kWrittenWithWarnings.
  return {warnings == 0 ? kWritten : kWrittenWithWarnings, conversion.notes + conversion.warnings.Text() + summary};
}

int RunList(int argc, char** argv) {
  // Leaves out the program's name; with an argc of 0 both ends are argv and the list is empty.
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Must come before the first byte is read or written: in text mode, Windows turns LF into CR LF
  // on output and takes a byte 26 as the end of the input.
  UseBinaryStandardStreams();
  const ListResult result = RunListCommand(args, HostInspection().files, {stdin, stdout});
  std::fwrite(result.errors.data(), 1, result.errors.size(), stderr);
  // Output still in the buffer may fail only now, for example on a full disk, so a failed flush
  // turns a written status into kNothingWritten.
  if (std::fflush(stdout) != 0 && result.status != kNothingWritten) return kNothingWritten;
  return result.status;
}

}  // namespace lumbrix::list
