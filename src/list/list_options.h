// lumbrix-list's command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "list/converter.h"
#include "list/dialect.h"

namespace lumbrix::list {

struct ListOptions {
  enum class Action { kConvert, kHelp, kVersion, kLayouts };
  Action action = Action::kConvert;
  std::string from = "auto";
  LayoutOptions layout;
  ConvertOptions convert;
  std::vector<std::string_view> given;  // the layout options given, by name, for the check of what a layout takes
  std::string input = "-";
  std::string output = "-";
};

// Reads the arguments after the program's name. Throws ListError for one
// the program does not take.
ListOptions ParseListOptions(const std::vector<std::string_view>& args);

}  // namespace lumbrix::list
