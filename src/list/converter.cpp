/*
 * Converts a file list into the run's listing, holding back one entry at a time until its last
 * line is known. Take() is called for each input line in order and Finish() once after them. The
 * layout's reader turns a line into ReadLines, and Handle() starts or extends the pending entry,
 * or writes a comment or a copied line. FlushEntry() lays the pending entry out, and WriteLine()
 * is the one way to the output, so that the line count and the last line written stay right. Lines
 * that fit no layout are tolerated singly, but a run of them ends the conversion with a ListError.
 */
#include "list/converter.h"

#include <algorithm>

#include "list/dialect_table.h"
#include "list/list_error.h"
#include "list/listing_layout.h"
#include "list/text_fields.h"
#include "run/walk_rules.h"
#include "textio/visible_bytes.h"

namespace lumbrix::list {
namespace {

// The most description one entry may hold: far beyond any board's, and
// what bounds the converter's memory.
constexpr std::size_t kLongestEntry = 64 * 1024;
// Unfit lines with no entry between them that mean the layout has changed.
constexpr std::size_t kUnfitRun = 3;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes the line end took in the input, which the line's text does not hold; needed for an
// exact input size.
std::size_t EndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::kCrLf: return 2;
    case LineEnd::kLf:
    case LineEnd::kCr: return 1;
    case LineEnd::kNone: return 0;
  }
  return 0;
}

// A line the walk can stop at that names a file: a letter or digit in it.
bool NamesAFile(std::string_view line) {
  // A rule line such as "-----" stops the walk but holds no letter or digit, so it is not counted
  // as an entry.
  if (line.empty() || SendsTheWalkOn(line)) return false;
  return std::any_of(line.begin(), line.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::string CodePointName(char32_t code_point) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string digits;
  // Takes four bits at a time from the low end and puts each digit in front, going on with zeros
  // up to four digits: 0xE9 gives U+00E9 and 0x1F600 gives U+1F600.
  for (char32_t rest = code_point; rest != 0 || digits.size() < 4; rest >>= 4)
    digits.insert(digits.begin(), kHex[rest & 0xF]);
  return "U+" + digits;
}

}  // namespace

// The dialect, the output and the warnings are held by reference and must outlive the converter;
// the options are copied.
Converter::Converter(const DialectInfo& dialect, const LayoutOptions& layout, ConvertOptions options,
                     ListingOutput& output, Warnings& warnings)
    : dialect_(dialect), reader_(dialect.make(layout)), options_(options), output_(output), warnings_(warnings) {}

void Converter::Take(const InputLine& line) {
  // Counted on the raw line, before the byte order mark is taken off and the text converted.
  tally_.input_bytes += line.text.size() + EndBytes(line.end);
  tally_.crlf += line.end == LineEnd::kCrLf ? 1 : 0;
  tally_.lf += line.end == LineEnd::kLf ? 1 : 0;
  tally_.cr += line.end == LineEnd::kCr ? 1 : 0;
  std::string_view text = line.text;
  // Taken off in any layout, or the mark's three bytes would be read as part of the first line's
  // text.
  if (line.number == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::string cp437;
  if (dialect_.utf8 || options_.utf8) {
    cp437 = Cp437FromUtf8(text, [&](char32_t lacking) {
      warnings_.Add(line.number, CodePointName(lacking) + " has no character in code page 437; written as \"?\"");
    });
    text = cp437;
  }
  // Lets a comment or copied line be compared with the input line it came from. It is null outside
  // Take(), so lines the reader gives up only in Finish() are not compared.
  current_ = &line;
  read_.clear();
  reader_->Read(text, read_);
  for (ReadLine& read : read_) Handle(read, line);
  current_ = nullptr;
}

void Converter::Handle(ReadLine& read, const InputLine& line) {
  using Kind = ReadLine::Kind;
  // Keeps the raw text and not the converted one, so a line whose bytes changed in conversion
  // counts as changed.
  const Source source{line.text, line.end == LineEnd::kCrLf};
  switch (read.kind) {
    case Kind::kEntry: {
      // The entry before ends here even if this line's name turns out unfit, which keeps the
      // output in the input's order.
      FlushEntry();
      // A name that is empty or begins with a blank once its control bytes
      // are gone would make an entry line that no draw stops at.
      const bool whole =
          !read.name.empty() && read.name.front() != ' ' && read.name.front() != '\t' &&
          std::any_of(read.name.begin(), read.name.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
      std::string name = whole ? Clean(read.name, line.number) : std::string();
      // Tested again after cleaning: a control byte followed by a blank passes the first test, but
      // leaves a name that begins with the blank.
      if (name.empty() || name.front() == ' ') return Unfit(UnfitLine(line.text), line);
      pending_ = Pending{};
      pending_->entry.name = std::move(name);
      pending_->entry.size = Clean(read.size, line.number);
      pending_->entry.date = read.date;
      pending_->line = line.number;
      pending_->sources.push_back(source);
      AddText(read.text, line.number);
      // Only a good entry ends a run of unfit lines; headings and blank lines between them do not.
      unfit_.clear();
      return;
    }
    case Kind::kFields:
      if (!pending_ || pending_->has_fields) return Unfit(read, line);
      pending_->has_fields = true;
      pending_->entry.size = Clean(read.size, line.number);
      pending_->entry.date = read.date;
      pending_->sources.push_back(source);
      AddText(read.text, line.number);
      return;
    case Kind::kMore:
      if (!pending_) {
        if (!options_.entries_only) WriteComment(read.text, line.number);
        return;
      }
      // Recorded even when AddText() drops a blank text, so the sources stay one for each input
      // line of the entry.
      pending_->sources.push_back(source);
      AddText(read.text, line.number);
      return;
    case Kind::kKept:
      // The pending entry goes out first, or the heading would be written above it.
      FlushEntry();
      if (!options_.entries_only) WriteComment(read.text, line.number);
      return;
    case Kind::kVerbatim:
      FlushEntry();
      // Stays set for the rest of the conversion and turns off the comment lines that WriteLine()
      // and Finish() would add.
      verbatim_ = true;
      WriteLine(read.text);
      tally_.entries += NamesAFile(read.text) ? 1 : 0;
      if (current_ != nullptr && read.text == current_->text && current_->end == LineEnd::kCrLf) {
        tally_.unchanged_bytes += read.text.size() + 2;
      }
      return;
    // The pending entry stays open, so its description can go on after a dropped line.
    case Kind::kDropped: return;
    case Kind::kUnfit: FlushEntry(); return Unfit(read, line);
  }
}

void Converter::Unfit(const ReadLine& read, const InputLine& line) {
  if (unfit_.empty()) first_unfit_ = line.number;
  unfit_.push_back(read.text);
  if (unfit_.size() >= kUnfitRun) {
    // Before the first entry the list never was in the layout; after it,
    // the layout changes where these lines begin.
    std::string what = tally_.entries == 0 && pending_ == std::nullopt
                           ? "the list does not begin in the " + std::string(dialect_.name) + " layout: this line and "
                           : "the layout changes here: this line and ";
    what += std::to_string(unfit_.size() - 1) + " more before the next entry are no lines of the " +
            std::string(dialect_.name) + " layout";
    // A hint only: the layout the run of lines is recognised as is named, but the conversion does
    // not switch to it.
    if (const auto other = RecogniseLayout(unfit_); other && other->dialect != &dialect_) {
      what += "; they read as " + std::string(other->dialect->name);
    }
    throw ListError(first_unfit_, what + "; one list, one layout: convert each part on its own");
  }
  warnings_.Add(line.number, "not a line of the " + std::string(dialect_.name) + " layout (" +
                                 Visible(read.text.substr(0, 40)) + "); kept as a comment line");
  if (!options_.entries_only) WriteComment(read.text, line.number);
}

void Converter::AddText(const std::string& text, std::size_t line) {
  std::string cleaned = Clean(text, line);
  ListEntry& entry = pending_->entry;
  // Blank lines before the first text are dropped. Later ones are kept, since text may follow
  // them, and FlushEntry() removes those left at the end.
  if (entry.description.empty() && Trim(cleaned).empty()) return;
  pending_->bytes += cleaned.size();
  // Adds up the cleaned bytes before the blanks at the right are trimmed; 65536 still pass and
  // 65537 throw.
  if (pending_->bytes > kLongestEntry) {
    throw ListError(pending_->line, "the description of " + Visible(entry.name) + " runs past " +
                                        std::to_string(kLongestEntry) + " bytes: this is no file list a board writes");
  }
  entry.description.emplace_back(TrimRight(cleaned));
}

void Converter::FlushEntry() {
  if (!pending_) return;
  // Moved out and reset before anything is written; with nothing pending the call does nothing, so
  // callers need not check.
  Pending pending = std::move(*pending_);
  pending_.reset();
  std::vector<std::string>& description = pending.entry.description;
  // Placeholders go first, since removing one can leave blank lines at either end for the loops
  // below to take.
  if (options_.drop_placeholders) {
    std::erase_if(description, [&](const std::string& text) { return IsPlaceholder(text, pending.entry.name); });
  }
  while (!description.empty() && description.back().empty()) description.pop_back();
  while (!description.empty() && description.front().empty()) description.erase(description.begin());
  const EntryLines laid_out = LayOutEntry(pending.entry);
  ++tally_.entries;
  tally_.wrapped += laid_out.wrapped ? 1 : 0;
  for (std::size_t i = 0; i < laid_out.lines.size(); ++i) {
    const std::string& text = laid_out.lines[i];
    if (text.size() > kLineWidth) {
      warnings_.Add(pending.line, "the entry of " + Visible(pending.entry.name) + " has a line " +
                                      std::to_string(text.size()) + " columns wide: a word is wider than the room");
    }
    // Compared by position: line i written against line i read. A line added by wrapping shifts
    // those after it, which then count as changed unless they happen to match.
    if (i < pending.sources.size() && pending.sources[i].crlf && pending.sources[i].text == text) {
      tally_.unchanged_bytes += text.size() + 2;
    }
    WriteLine(text);
  }
}

void Converter::WriteComment(const std::string& text, std::size_t line) {
  std::string comment = CommentLine(Clean(text, line));
  if (comment.size() > kLineWidth) {
    warnings_.Add(
        line, "a heading " + std::to_string(comment.size()) + " columns wide is cut to " + std::to_string(kLineWidth));
    // The cut can fall just after a word, so the blanks it leaves at the end are trimmed.
    comment = std::string(TrimRight(std::string_view(comment).substr(0, kLineWidth)));
  }
  if (current_ != nullptr && comment == current_->text && current_->end == LineEnd::kCrLf) {
    tally_.unchanged_bytes += comment.size() + 2;
  }
  WriteLine(comment);
}

void Converter::WriteLine(const std::string& text) {
  // A draw's first candidate is line 2 at the earliest: an entry on line 1
  // would be one that no draw writes, so a comment line goes before it.
  if (tally_.lines == 0 && !verbatim_ && !SendsTheWalkOn(text)) {
    output_.WriteLine(" ");
    ++tally_.lines;
  }
  output_.WriteLine(text);
  ++tally_.lines;
  last_written_ = text;
}

// A tab becomes a single blank whatever its column; the reader has already split the line by then.
// Other bytes below 32 are dropped, with one warning for each call that names the first of them.
std::string Converter::Clean(std::string_view text, std::size_t line) {
  std::string out;
  out.reserve(text.size());
  bool told = false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      out += ' ';
    } else if (byte < 32) {
      if (!told) {
        std::string name;
        AppendByteName(byte, name);
        warnings_.Add(line, "control byte " + name + " left out: a caller's terminal would act on it");
        told = true;
      }
    } else {
      out += c;
    }
  }
  return out;
}

void Converter::Finish(std::size_t lines_read) {
  InputLine end;
  // Lines the reader gives up at the end have no input line, so their warnings carry the number
  // after the last.
  end.number = lines_read + 1;
  read_.clear();
  reader_->Finish(read_);
  for (ReadLine& read : read_) Handle(read, end);
  // Comes before the test for no entries, since a list of one entry has it still pending here.
  FlushEntry();
  if (tally_.entries == 0) {
    throw ListError(0, "no file entry in " + std::to_string(lines_read) + (lines_read == 1 ? " line" : " lines") +
                           " read as the " + std::string(dialect_.name) + " layout");
  }
  // The walk copies an entry up to the first line that continues none; a
  // comment line after the last one ends its copy.
  if (!verbatim_ && (!SendsTheWalkOn(last_written_) || IsContinuationLine(last_written_))) WriteLine(" ");
  const std::size_t kinds = (tally_.crlf > 0 ? 1 : 0) + (tally_.lf > 0 ? 1 : 0) + (tally_.cr > 0 ? 1 : 0);
  if (kinds > 1) {
    warnings_.Add(0, "mixed line ends: " + std::to_string(tally_.crlf) + " CR LF, " + std::to_string(tally_.lf) +
                         " LF alone, " + std::to_string(tally_.cr) + " CR alone; every line is written with CR LF");
  }
  // Reached only when nothing above has thrown, and after the closing comment line, so that line
  // is in the size read next.
  output_.Finish();
  tally_.output_bytes = output_.bytes();
}

}  // namespace lumbrix::list
