/*
 * Collects warnings during a conversion and renders them at the end, with memory bounded by
 * kShown.
 */
#include "list/warnings.h"

namespace lumbrix::list {

void Warnings::Add(std::size_t line, const std::string& text) {
  ++count_;
  // Later warnings are only counted: after 23, Text() gives 20 and "and 3 more".
  if (shown_.size() < kShown) shown_.push_back(line == 0 ? text : "line " + std::to_string(line) + ": " + text);
}

std::string Warnings::Text() const {
  std::string text;
  for (const std::string& warning : shown_) {
    text += "lumbrix-list: warning: ";
    text += warning;
    text += '\n';
  }
  if (count_ > shown_.size()) {
    text += "lumbrix-list: warning: and " + std::to_string(count_ - shown_.size()) + " more\n";
  }
  return text;
}

}  // namespace lumbrix::list
