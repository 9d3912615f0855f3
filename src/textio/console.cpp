#include "textio/console.h"

#include <chrono>
#include <utility>

#include "textio/key_decoder.h"
#include "textio/run_error.h"
#include "textio/screen_renderer.h"

namespace lumbrix {

namespace {

constexpr ScreenSize kRedirectedSize{25, 80};
// Redirected output is handed on once this much has piled up.
constexpr std::size_t kMostPendingOutput = 4096;
// How long the rest of a key's sequence may take after its first bytes.
constexpr std::chrono::milliseconds kSequenceWait{25};
constexpr std::chrono::milliseconds kNoWait{0};

Screen MakeScreen(const Terminal& terminal) {
  ScreenSize size = terminal.OutputIsConsole() ? terminal.Size() : kRedirectedSize;
  if (size.rows < 2 || size.columns < 1) size = kRedirectedSize;
  return Screen(size.rows, size.columns);
}

}  // namespace

class Console::Impl {
 public:
  TerminalShadow shadow;
  KeyDecoder keys;
  int changes_since_frame = 0;
};

Console::Console(Terminal& terminal)
    : terminal_(terminal),
      input_redirected_(!terminal.InputIsConsole()),
      output_redirected_(!terminal.OutputIsConsole()),
      screen_(MakeScreen(terminal)),
      impl_(std::make_unique<Impl>()) {}

Console::~Console() = default;

int Console::Columns() const { return output_redirected_ ? kRedirectedSize.columns : screen_.columns(); }

int Console::CellsUsed() const { return output_redirected_ ? redirected_cells_used_ : screen_.cursor_column() - 1; }

void Console::Write(std::string_view text) {
  for (char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (!output_redirected_) {
      screen_.Put(byte);
      ++impl_->changes_since_frame;
      continue;
    }
    switch (byte) {
      case 0: break;  // a redirected console drops it
      case 10:
      case 13: LineEnd(); break;
      case 9:
        pending_output_.push_back(ch);
        redirected_cells_used_ = (redirected_cells_used_ / 8 + 1) * 8;
        break;
      default:
        pending_output_.push_back(ch);
        ++redirected_cells_used_;
        break;
    }
  }
  FlushIfMuchPending();
}

void Console::LineEnd() {
  if (output_redirected_) {
    pending_output_ += "\r\n";
    redirected_cells_used_ = 0;
  } else {
    screen_.LineEnd();
    ++impl_->changes_since_frame;
  }
}

void Console::ClearScreen() { screen_.Clear(); }

void Console::PlaceCursor(int row, int column) {
  if (row < 1 || row > screen_.rows() || column < 1 || column > screen_.columns()) {
    throw RunError(errors::kIllegalFunctionCall);
  }
  screen_.MoveCursor(row, column);
}

void Console::FlushIfMuchPending() {
  // Someone may be watching a long write: show it now and then, not only
  // at the next key poll.
  if (output_redirected_ ? pending_output_.size() > kMostPendingOutput
                         : impl_->changes_since_frame > screen_.rows() * screen_.columns()) {
    Flush();
  }
}

void Console::Flush() {
  if (output_redirected_) {
    if (pending_output_.empty()) return;
    std::string bytes = std::exchange(pending_output_, {});
    terminal_.WriteOutput(bytes);
    return;
  }
  // Back from a stop: draw everything anew, as on the first frame.
  if (terminal_.TakeScreenLost()) impl_->shadow = TerminalShadow{};
  std::string frame = RenderFrame(screen_, screen_.TakeBells(), impl_->shadow);
  impl_->changes_since_frame = 0;
  if (!frame.empty()) terminal_.WriteOutput(frame);
}

std::optional<std::string> Console::ReadTypedKey() {
  KeyDecoder& keys = impl_->keys;
  while (!keys.HasKey()) {
    InputRead read = terminal_.ReadInput(kNoWait);
    if (read.kind == InputRead::Kind::kNone && keys.Waiting()) {
      // The rest of a sequence may still be on its way; a lone ESC is not.
      read = terminal_.ReadInput(kSequenceWait);
      if (read.kind == InputRead::Kind::kNone) {
        keys.GiveUp();
        continue;
      }
    }
    if (read.kind == InputRead::Kind::kEnd) return std::nullopt;
    if (read.kind == InputRead::Kind::kNone) return std::string();
    keys.Feed(read.byte);
  }
  return keys.TakeKey();
}

std::string Console::PollKey(std::chrono::milliseconds wait) {
  Flush();
  if (input_redirected_) {
    InputRead read = terminal_.ReadInput(std::nullopt);
    if (read.kind == InputRead::Kind::kEnd) throw InputExhausted{};
    if (read.kind == InputRead::Kind::kNone) return std::string();
    return std::string(1, static_cast<char>(read.byte));
  }
  KeyDecoder& keys = impl_->keys;
  if (wait.count() > 0 && !keys.HasKey() && !keys.Waiting()) {
    // The wait ends the moment a key's first byte arrives.
    const InputRead read = terminal_.ReadInput(wait);
    if (read.kind == InputRead::Kind::kEnd) throw InputExhausted{};
    if (read.kind == InputRead::Kind::kByte) keys.Feed(read.byte);
  }
  std::optional<std::string> key = ReadTypedKey();
  if (!key) throw InputExhausted{};
  return *key;
}

void Console::DiscardKeys() {
  Flush();
  terminal_.DiscardInput();
  impl_->keys.Clear();
}

void Console::WaitForKey() {
  Flush();
  KeyDecoder& keys = impl_->keys;
  if (keys.HasKey()) {
    keys.TakeKey();
    return;
  }
  InputRead read = terminal_.ReadInput(std::nullopt);
  if (read.kind != InputRead::Kind::kByte || input_redirected_) return;
  // The rest of that key's bytes belong to the same press.
  keys.Feed(read.byte);
  if (!keys.HasKey()) ReadTypedKey();
  if (keys.HasKey()) keys.TakeKey();
}

}  // namespace lumbrix
