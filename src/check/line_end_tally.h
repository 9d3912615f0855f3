// The line ends in a file's bytes: carriage returns with and without a line
// feed, line feeds alone, the first end-of-file mark and the lines of text
// standing after it. Fed with the bytes as the count reads them, through a
// file system that hands every block it reads to the tallies as well, so
// the listing is not read once more for them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "check/check_report.h"
#include "platform/platform.h"
#include "textio/line_scan.h"

namespace lumbrix::check {

class LineEndTally {
 public:
  // The next `size` bytes of the file, in order.
  void Add(const char* bytes, std::size_t size);
  // Bytes the tally has seen.
  std::size_t seen() const { return offset_; }
  bool met_mark() const { return mark_.has_value(); }
  // What the bytes seen so far hold, taken as the whole file.
  LineEnds Ends() const;
  std::optional<EndMark> Mark() const;

 private:
  LineEndCounts before_mark_;
  LineEndCounts after_mark_;
  std::optional<EndMark> mark_;
  std::size_t offset_ = 0;
  char last_ = 0;       // the last byte seen
  char last_data_ = 0;  // the last byte ahead of the mark
};

// The shell command that ends every line of the file at `host_path` with
// CR LF, the name quoted and made visible: sed -i 's/\r*$/\r/' 'AREA3.LST'
// (on Windows a PowerShell line that does the same).
std::string ConvertCommand(std::string_view host_path);

// Every block read from a file, in order, as it is read.
using BlockObserver = std::function<void(const char* bytes, std::size_t size)>;

// Opens files of `files`; every block read from them is also given to `observe`.
class TallyingFileSystem : public ForwardingFileSystem {
 public:
  TallyingFileSystem(FileSystem& files, BlockObserver observe)
      : ForwardingFileSystem(files), observe_(std::move(observe)) {}
  std::unique_ptr<FileHandle> OpenForRead(const std::string& path) override;

 private:
  BlockObserver observe_;
};

}  // namespace lumbrix::check
