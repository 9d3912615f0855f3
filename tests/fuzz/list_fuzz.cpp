// Arbitrary bytes as a board's file list, in the layout the first byte
// picks (or the one recognised, for a first byte past the table). The
// conversion may refuse the input with a ListError; anything else it
// throws is a crash. A listing it writes ends every line with CR LF, holds
// no control byte but in the lumbrix layout (which copies lines as they
// stand), and keeps every comment and continuation line within 80 columns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "list/converter.h"
#include "list/dialect_table.h"
#include "list/list_error.h"
#include "list/output_target.h"
#include "run/walk_rules.h"

namespace lumbrix::fuzz {
namespace {

class MemoryTarget : public list::OutputTarget {
 public:
  void Write(std::string_view bytes) override { bytes_ += bytes; }
  void Commit() override { committed_ = true; }
  std::string Name() const override { return "memory"; }
  const std::string& bytes() const { return bytes_; }
  bool committed() const { return committed_; }

 private:
  std::string bytes_;
  bool committed_ = false;
};

void CheckListing(const std::string& bytes, bool verbatim) {
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    Require(end != std::string_view::npos, "a line without CR LF");
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    if (verbatim) continue;
    for (char c : line) Require(static_cast<unsigned char>(c) >= 32, "a control byte in the listing");
    if (SendsTheWalkOn(line) && !IsContinuationLine(line)) Require(line.size() <= 80, "a comment line past column 80");
  }
}

}  // namespace
}  // namespace lumbrix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumbrix;
  using namespace lumbrix::list;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto dialects = Dialects();
  const DialectInfo* dialect = data[0] < dialects.size() ? &dialects[data[0]] : nullptr;
  std::size_t at = 0;
  const ByteSource source = [&](char* buffer, std::size_t room) {
    const std::size_t n = std::min(room, input.size() - at);
    input.copy(buffer, n, at);
    at += n;
    return n;
  };
  if (dialect == nullptr) {
    const auto recognised = RecogniseStart(source);
    if (!recognised) return 0;
    dialect = recognised->dialect;
    at = 0;
  }
  fuzz::MemoryTarget target;
  ListingOutput output(target);
  Warnings warnings;
  ConvertOptions options;
  options.drop_placeholders = (data[0] & 1) != 0;
  try {
    Converter converter(*dialect, {}, options, output, warnings);
    LineReader reader(source);
    std::size_t lines = 0;
    for (InputLine line; reader.Next(line); lines = line.number) converter.Take(line);
    converter.Finish(lines);
  } catch (const ListError&) {
    return 0;
  }
  fuzz::Require(target.committed(), "a conversion that ended without putting its listing in place");
  fuzz::CheckListing(target.bytes(), IsListingLayout(*dialect));
  return 0;
}
