#include "check/line_end_tally.h"

#include "check/visible_bytes.h"
#include "textio/line_scan.h"

namespace lumbrix::check {

namespace {

bool IsLineEnd(char byte) {
  return static_cast<unsigned char>(byte) == kCarriageReturn || static_cast<unsigned char>(byte) == kLineFeed;
}

}  // namespace

#if defined(_WIN32)
// PowerShell, with an encoding that keeps every byte as it is, so that the
// code page 437 bytes of a listing come through unchanged.
std::string ConvertCommand(std::string_view host_path) {
  std::string quoted = "'";
  for (char c : host_path) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  quoted += '\'';
  quoted = Visible(quoted);
  return "powershell -NoProfile -Command \"$e=[Text.Encoding]::GetEncoding(28591); $t=[IO.File]::ReadAllText(" +
         quoted + ",$e) -replace '\\r*\\n',\\\"`r`n\\\"; [IO.File]::WriteAllText(" + quoted + ",$t,$e)\"";
}
#else
std::string ConvertCommand(std::string_view host_path) { return "sed -i 's/\\r*$/\\r/' " + ShellQuoted(host_path); }
#endif

void LineEndTally::Add(const char* bytes, std::size_t size) {
  if (size == 0) return;
  std::size_t after_from = 0;  // where the bytes after the mark begin
  if (!mark_) {
    // One scan counts up to the mark and finds it.
    const std::size_t data_end = CountLineEndsToMark(bytes, size, last_, before_mark_);
    if (data_end > 0) last_data_ = bytes[data_end - 1];
    if (data_end < size) mark_ = EndMark{offset_ + data_end, 0, 0};
    after_from = mark_ ? data_end + 1 : size;
  }
  if (after_from < size) {
    CountLineEnds(bytes + after_from, size - after_from, after_from > 0 ? bytes[after_from - 1] : last_, after_mark_);
  }
  last_ = bytes[size - 1];
  offset_ += size;
}

LineEnds LineEndTally::Ends() const {
  LineEnds ends;
  ends.cr_lf = before_mark_.pairs;
  ends.cr_alone = before_mark_.returns - before_mark_.pairs;
  ends.lf_alone = before_mark_.feeds - before_mark_.pairs;
  const bool has_data = mark_ ? mark_->offset > 0 : offset_ > 0;
  ends.unended_last = has_data && !IsLineEnd(last_data_);
  return ends;
}

std::optional<EndMark> LineEndTally::Mark() const {
  if (!mark_) return std::nullopt;
  EndMark mark = *mark_;
  const bool unended = offset_ > mark.offset + 1 && !IsLineEnd(last_);
  mark.hidden_lines = after_mark_.returns + after_mark_.feeds - after_mark_.pairs + (unended ? 1 : 0);
  return mark;
}

namespace {

class TallyingHandle : public ForwardingFileHandle {
 public:
  TallyingHandle(std::unique_ptr<FileHandle> file, const BlockObserver& observe)
      : ForwardingFileHandle(std::move(file)), observe_(observe) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = ForwardingFileHandle::Read(buffer, size);
    observe_(buffer, got);
    return got;
  }
  // Every block must pass the tally: no second handle reads beside this
  // one, and no version lets a walk jump over blocks.
  std::optional<FileVersion> Version() const override { return std::nullopt; }
  std::unique_ptr<FileHandle> OpenAgain() const override { return nullptr; }

 private:
  const BlockObserver& observe_;
};

}  // namespace

std::unique_ptr<FileHandle> TallyingFileSystem::OpenForRead(const std::string& path) {
  return std::make_unique<TallyingHandle>(ForwardingFileSystem::OpenForRead(path), observe_);
}

}  // namespace lumbrix::check
