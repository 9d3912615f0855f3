#include "check/line_end_tally.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/channels.h"

namespace lumbrix::check {

// Sixteen bytes a step where the processor allows: each compare gives a
// byte of all ones per match, which is counted by subtracting it from a
// byte counter; the counters are summed before they can overflow.
void LineEndTally::Count(const char* data, std::size_t size, char before, EndBytes& sum) {
  if (size == 0) return;
  sum.cr += data[0] == '\r';
  sum.lf += data[0] == '\n';
  sum.cr_lf += before == '\r' && data[0] == '\n';
  std::size_t i = 1;
#if defined(__SSE2__)
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  auto total = [&](__m128i counters) {
    const __m128i sums = _mm_sad_epu8(counters, zero);
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  };
  while (size - i >= 16) {
    __m128i cr = zero;
    __m128i lf = zero;
    __m128i pairs = zero;
    for (int step = 0; step < 255 && size - i >= 16; ++step, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i previous = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
      const __m128i is_lf = _mm_cmpeq_epi8(bytes, line_feed);
      cr = _mm_sub_epi8(cr, _mm_cmpeq_epi8(bytes, carriage_return));
      lf = _mm_sub_epi8(lf, is_lf);
      pairs = _mm_sub_epi8(pairs, _mm_and_si128(is_lf, _mm_cmpeq_epi8(previous, carriage_return)));
    }
    sum.cr += total(cr);
    sum.lf += total(lf);
    sum.cr_lf += total(pairs);
  }
#endif
  for (; i < size; ++i) {
    sum.cr += data[i] == '\r';
    sum.lf += data[i] == '\n';
    sum.cr_lf += data[i - 1] == '\r' && data[i] == '\n';
  }
}

void LineEndTally::Add(const char* bytes, std::size_t size) {
  if (size == 0) return;
  std::size_t after_from = 0;  // where the bytes after the mark begin
  if (!mark_) {
    std::size_t data_end = size;
    if (const void* at = std::memchr(bytes, kEndOfFileMark, size)) {
      data_end = static_cast<std::size_t>(static_cast<const char*>(at) - bytes);
      mark_ = EndMark{offset_ + data_end, 0, 0};
    }
    Count(bytes, data_end, last_, before_mark_);
    if (data_end > 0) last_data_ = bytes[data_end - 1];
    after_from = mark_ ? data_end + 1 : size;
  }
  if (after_from < size) {
    Count(bytes + after_from, size - after_from, after_from > 0 ? bytes[after_from - 1] : last_, after_mark_);
  }
  last_ = bytes[size - 1];
  offset_ += size;
}

LineEnds LineEndTally::Ends() const {
  LineEnds ends;
  ends.cr_lf = before_mark_.cr_lf;
  ends.cr_alone = before_mark_.cr - before_mark_.cr_lf;
  ends.lf_alone = before_mark_.lf - before_mark_.cr_lf;
  const bool has_data = mark_ ? mark_->offset > 0 : offset_ > 0;
  ends.unended_last = has_data && last_data_ != '\r' && last_data_ != '\n';
  return ends;
}

std::optional<EndMark> LineEndTally::Mark() const {
  if (!mark_) return std::nullopt;
  EndMark mark = *mark_;
  const bool unended = offset_ > mark.offset + 1 && last_ != '\r' && last_ != '\n';
  mark.hidden_lines = after_mark_.cr + after_mark_.lf - after_mark_.cr_lf + (unended ? 1 : 0);
  return mark;
}

namespace {

class TallyingHandle : public FileHandle {
 public:
  TallyingHandle(std::unique_ptr<FileHandle> file, LineEndTally& tally) : file_(std::move(file)), tally_(tally) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t got = file_->Read(buffer, size);
    tally_.Add(buffer, got);
    return got;
  }
  void Write(const char* buffer, std::size_t size) override { file_->Write(buffer, size); }
  void Truncate() override { file_->Truncate(); }
  bool IsCharacterDevice() const override { return file_->IsCharacterDevice(); }
  std::string Identity() const override { return file_->Identity(); }

 private:
  std::unique_ptr<FileHandle> file_;
  LineEndTally& tally_;
};

}  // namespace

std::unique_ptr<FileHandle> TallyingFileSystem::OpenForRead(const std::string& path) {
  return std::make_unique<TallyingHandle>(files_.OpenForRead(path), tally_);
}

std::unique_ptr<FileHandle> TallyingFileSystem::OpenForWrite(const std::string& path) {
  return files_.OpenForWrite(path);
}

}  // namespace lumbrix::check
