// The one failure the converter raises: nothing is written, and the message
// names the line of the input where the conversion stopped.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace lumbrix::list {

class ListError : public std::runtime_error {
 public:
  // `line` is the input line the failure is about, from 1; 0 for none.
  ListError(std::size_t line, const std::string& what)
      : std::runtime_error(line == 0 ? what : "line " + std::to_string(line) + ": " + what), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

}  // namespace lumbrix::list
