// The run's own listing: every line is copied as it stands, so that a
// listing already in the layout comes back byte for byte.
#include <string>

#include "list/dialects.h"
#include "list/listing_layout.h"
#include "list/text_fields.h"
#include "run/walk_rules.h"

namespace lumbrix::list {
namespace {

class Listing : public Dialect {
 public:
  void Read(std::string_view line, std::vector<ReadLine>& out) override { out.push_back(VerbatimLine(line)); }
};

// An entry line with the date in columns 23 to 30 and blanks around it.
bool HasListingDate(std::string_view line) {
  if (line.size() < kDescriptionColumn || IsBlank(line.front())) return false;
  const std::string_view around = line.substr(kSizeEndColumn, 2);
  const std::string_view after = line.substr(kDateColumn + 7, 2);
  return around == "  " && after == "  " && ListingDate(line.substr(kDateColumn - 1, 8)).has_value() &&
         line[kDateColumn + 1] == '-';
}

std::optional<std::string> Recognise(const FirstLines& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (IsContinuationLine(line) && LeadingBlanks(line) == kContinuationColumn - 1) {
      return "line " + std::to_string(i + 1) + " continues an entry with \"|\" in column 32 (the listing's own layout)";
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (HasListingDate(lines[i])) {
      return "line " + std::to_string(i + 1) +
             " has its date in columns 23 to 30 and its description from column 33 (the listing's own layout)";
    }
  }
  return std::nullopt;
}

}  // namespace

DialectInfo LumbrixListing() {
  return {"lumbrix",
          "Lumbrix's own listing, copied as it stands",
          "",
          false,
          [](const LayoutOptions&) -> std::unique_ptr<Dialect> { return std::make_unique<Listing>(); },
          Recognise};
}

}  // namespace lumbrix::list
