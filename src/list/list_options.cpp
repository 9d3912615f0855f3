#include "list/list_options.h"

#include <charconv>

#include "list/dialect_table.h"
#include "list/list_error.h"
#include "textio/visible_bytes.h"

namespace lumbrix::list {
namespace {

std::size_t ColumnValue(std::string_view option, std::string_view value) {
  std::size_t column = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), column);
  // from_chars stops at the first character that is no digit, so the test on `end` refuses "12x";
  // an empty value or "-5" fails in `error`, and "0" or "256" parse but fall outside the range.
  if (error != std::errc{} || end != value.data() + value.size() || column < 1 || column > 255) {
    throw ListError(0, std::string(option) + " takes a column from 1 to 255, not \"" + Visible(value) + "\"");
  }
  return column;
}

}  // namespace

ListOptions ParseListOptions(const std::vector<std::string_view>& args) {
  ListOptions options;
  std::vector<std::string_view> paths;
  // Taken only as the sole argument; next to others, --help reaches the loop, which has no branch
  // for it.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    options.action = ListOptions::Action::kHelp;
    return options;
  }
  if (args.size() == 1 && args[0] == "--version") {
    options.action = ListOptions::Action::kVersion;
    return options;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view value;
    bool has_value = false;
    // Only the first "=" splits, so "--marker==" gives the marker "=".
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      has_value = true;
    }
    // Captures `i` by reference, so taking a separate value also moves the loop past it. That
    // value may itself begin with "-", as in "--marker -".
    auto take_value = [&]() {
      if (has_value) return value;
      if (i + 1 == args.size()) throw ListError(0, std::string(arg) + " needs a value");
      return args[++i];
    };
    if (arg == "--from") {
      options.from = std::string(take_value());
      // Returns at once; arguments after "--from help" are not looked at.
      if (options.from == "help") {
        options.action = ListOptions::Action::kLayouts;
        return options;
      }
      if (options.from != "auto" && FindDialect(options.from) == nullptr) {
        throw ListError(0, "no layout is named \"" + Visible(options.from) + "\"; lumbrix-list --from help lists them");
      }
    } else if (arg == "--entries-only" && !has_value) {
      // With a value joined on, as in "--entries-only=1", the test above fails and the argument
      // ends as an unknown option.
      options.convert.entries_only = true;
    } else if (arg == "--drop-placeholders" && !has_value) {
      options.convert.drop_placeholders = true;
    } else if (arg == "--marker") {
      const std::string_view marker = take_value();
      if (marker.size() != 1) throw ListError(0, "--marker takes one character, not \"" + Visible(marker) + "\"");
      options.layout.marker = marker[0];
      options.given.emplace_back("marker");
    } else if (arg == "--marker-column") {
      options.layout.marker_column = ColumnValue(arg, take_value());
      options.given.emplace_back("marker-column");
    } else if (arg == "--desc-column") {
      options.layout.desc_column = ColumnValue(arg, take_value());
      options.given.emplace_back("desc-column");
    } else if (arg == "--indent") {
      options.layout.indent = ColumnValue(arg, take_value());
      options.given.emplace_back("indent");
    } else if (arg == "-" || !arg.starts_with("-")) {
      paths.push_back(args[i]);
    } else {
      throw ListError(0, "unknown option \"" + Visible(args[i]) + "\"");
    }
  }
  if (paths.size() > 2) throw ListError(0, "one input and one output at most, not " + std::to_string(paths.size()));
  if (!paths.empty()) options.input = std::string(paths[0]);
  if (paths.size() == 2) options.output = std::string(paths[1]);
  return options;
}

}  // namespace lumbrix::list
