#include "textio/console.h"

#include <chrono>

#include "textio/key_decoder.h"
#include "textio/run_error.h"
#include "textio/screen_renderer.h"

namespace lumbrix {

namespace {

// Redirected output is handed on at the end of a write that leaves this
// much piled up, and within a write that would outgrow the room reserved.
constexpr std::size_t kMostPendingOutput = 4096;
constexpr std::size_t kPendingRoom = 2 * kMostPendingOutput;
// A frame is shown once this many characters have changed the model since
// the last one, so that a long write is seen while it goes on and no frame
// outgrows the room reserved for it.
constexpr int kMostChangesPerFrame = kConsoleRows * kConsoleColumns;
// How long the rest of a key's sequence may take after its first bytes.
constexpr std::chrono::milliseconds kSequenceWait{25};
constexpr std::chrono::milliseconds kNoWait{0};

// How much of the model the terminal shows: its size, or the whole model
// when the size makes no sense.
ScreenSize ShownSize(const Terminal& terminal) {
  ScreenSize size = terminal.Size();
  if (size.rows < 1 || size.columns < 1) size = ScreenSize{kConsoleRows, kConsoleColumns};
  return size;
}

}  // namespace

class Console::Impl {
 public:
  TerminalShadow shadow;
  ScreenSize terminal_size;
  KeyDecoder keys;
  int changes_since_frame = 0;
};

Console::Console(Terminal& terminal)
    : terminal_(terminal),
      input_redirected_(!terminal.InputIsConsole()),
      output_redirected_(!terminal.OutputIsConsole()),
      impl_(std::make_unique<Impl>()) {
  if (output_redirected_) {
    pending_output_.reserve(kPendingRoom);
  } else {
    frame_.reserve(kMostFrameBytes);
    impl_->shadow.cells.reserve(static_cast<std::size_t>(screen_.rows()) * static_cast<std::size_t>(screen_.columns()));
    impl_->terminal_size = ShownSize(terminal);
  }
}

Console::~Console() = default;

int Console::CellsUsed() const { return output_redirected_ ? redirected_cells_used_ : screen_.cursor_column() - 1; }

void Console::Write(std::string_view text) {
  for (char ch : text) {
    if (output_redirected_) {
      WriteRedirected(ch);
    } else {
      screen_.Put(static_cast<std::uint8_t>(ch));
      ++impl_->changes_since_frame;
    }
    FlushIfFull();
  }
  FlushIfMuchPending();
}

void Console::WriteRedirected(char ch) {
  switch (static_cast<std::uint8_t>(ch)) {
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

void Console::LineEnd() {
  if (output_redirected_) {
    pending_output_ += "\r\n";
    redirected_cells_used_ = 0;
  } else {
    screen_.LineEnd();
    ++impl_->changes_since_frame;
  }
  FlushIfFull();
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
                         : impl_->changes_since_frame >= kMostChangesPerFrame) {
    Flush();
  }
}

void Console::FlushIfFull() {
  // Neither the pending bytes nor a frame may outgrow the room reserved.
  if (output_redirected_ ? pending_output_.size() + 2 > kPendingRoom
                         : impl_->changes_since_frame >= kMostChangesPerFrame) {
    Flush();
  }
}

void Console::Flush() {
  if (output_redirected_) {
    if (pending_output_.empty()) return;
    terminal_.WriteOutput(pending_output_);
    pending_output_.clear();  // the room stays reserved
    return;
  }
  // Resized, or back from a stop: draw everything anew for what the
  // terminal now is, as on the first frame.
  const bool lost = terminal_.TakeScreenLost();
  const bool resized = terminal_.TakeResized();
  if (lost || resized) {
    impl_->terminal_size = ShownSize(terminal_);
    impl_->shadow.Forget();
  }
  RenderFrame(screen_, screen_.TakeBells(), impl_->terminal_size, impl_->shadow, frame_);
  impl_->changes_since_frame = 0;
  if (!frame_.empty()) terminal_.WriteOutput(frame_);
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
  // No byte: the terminal was resized or continued while the prompt waited.
  for (; read.kind == InputRead::Kind::kNone; read = terminal_.ReadInput(std::nullopt)) Flush();
  if (read.kind != InputRead::Kind::kByte || input_redirected_) return;
  // The rest of that key's bytes belong to the same press.
  keys.Feed(read.byte);
  if (!keys.HasKey()) ReadTypedKey();
  if (keys.HasKey()) keys.TakeKey();
}

}  // namespace lumbrix
