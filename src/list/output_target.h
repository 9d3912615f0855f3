// Where the listing goes: a file, written through the platform's file
// system as the bulletin is (a new file beside the old one, put in its
// place at the end, so that a run never reads half a listing), or
// standard output. Lines are gathered in memory and handed on in large
// blocks; a file is opened only when the first block is ready, so a
// conversion that fails early leaves no trace.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace lumbrix::list {

class OutputTarget {
 public:
  OutputTarget() = default;
  OutputTarget(const OutputTarget&) = delete;
  OutputTarget& operator=(const OutputTarget&) = delete;
  virtual ~OutputTarget() = default;

  // Writes all bytes. Throws ListError when the host refuses.
  virtual void Write(std::string_view bytes) = 0;
  // Ends the writing: the new listing takes the old one's place. Throws
  // ListError when it cannot.
  virtual void Commit() = 0;
  // For the summary: "AREA3.LST", "standard output".
  virtual std::string Name() const = 0;
};

std::unique_ptr<OutputTarget> FileOutput(FileSystem& files, std::string path);
std::unique_ptr<OutputTarget> StreamOutput(std::FILE* stream);

// Lines with CR LF after each, handed to the target in blocks.
class ListingOutput {
 public:
  explicit ListingOutput(OutputTarget& target) : target_(target) {}
  void WriteLine(std::string_view line);
  // Hands on what is left and commits the target.
  void Finish();
  std::size_t bytes() const { return bytes_; }

 private:
  OutputTarget& target_;
  std::string buffer_;
  std::size_t bytes_ = 0;
};

}  // namespace lumbrix::list
