// The warnings of one conversion, each naming its line, for standard error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumbrix::list {

class Warnings {
 public:
  // Records a warning about input line `line` (0 for none).
  void Add(std::size_t line, const std::string& text);
  std::size_t count() const { return count_; }
  // The warnings as lines for standard error, the first ones in full and a
  // line that counts the rest.
  std::string Text() const;

 private:
  static constexpr std::size_t kShown = 20;
  std::vector<std::string> shown_;
  std::size_t count_ = 0;
};

}  // namespace lumbrix::list
