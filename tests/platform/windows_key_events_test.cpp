// Key events of the Windows console as the bytes the key decoder reads, as
// the Windows console reports them and as Wine's console does, and the ESC
// key through the whole keyboard path: one press ends a recovery pass.
#include "platform/windows_key_events.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/fake_platform.h"
#include "textio/console.h"

namespace lumbrix::windows {
namespace {

KEY_EVENT_RECORD Key(WORD virtual_key, wchar_t character, DWORD state = 0, bool down = true, WORD repeat = 1) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down;
  key.wRepeatCount = repeat;
  key.wVirtualKeyCode = virtual_key;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = state;
  return key;
}

TEST(WindowsKeyEventBytes, GivesTheBytesATerminalSendsForTheKey) {
  const struct {
    const char* what;
    KEY_EVENT_RECORD key;
    std::string bytes;
  } cases[] = {
      // ESC as the Windows console reports it, and as Wine's does: a lone
      // ESC without its character, two read together as Alt+ESC.
      {"ESC", Key(VK_ESCAPE, 27), "\x1b"},
      {"ESC, no character", Key(VK_ESCAPE, 0), "\x1b"},
      {"ESC going up", Key(VK_ESCAPE, 0, 0, false), ""},
      {"Alt+ESC", Key(VK_ESCAPE, 27, LEFT_ALT_PRESSED), "\x1b\x1b"},
      {"Alt+ESC, no character", Key(VK_ESCAPE, 0, LEFT_ALT_PRESSED), "\x1b\x1b"},
      // Characters, and keys of their own.
      {"x", Key('X', L'x'), "x"},
      {"Alt+x", Key('X', L'x', LEFT_ALT_PRESSED), "\x1bx"},
      {"AltGr+Q", Key('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED), "@"},
      {"Ctrl+A", Key('A', 1, LEFT_CTRL_PRESSED), "\x01"},
      {"a box character", Key('A', L'\u2554'), "\xe2\x95\x94"},
      {"F1", Key(VK_F1, 0), "\x1bOP"},
      {"Up", Key(VK_UP, 0), "\x1b[A"},
      {"Alt+Up", Key(VK_UP, 0, LEFT_ALT_PRESSED), "\x1b\x1b[A"},
      {"Shift+Tab", Key(VK_TAB, L'\t', SHIFT_PRESSED), "\x1b[Z"},
      {"Ctrl alone", Key(VK_CONTROL, 0, LEFT_CTRL_PRESSED), ""},
      {"x held", Key('X', L'x', 0, true, 3), "xxx"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyEventBytes(c.key), c.bytes) << c.what;
}

// A recovery pass polls once, waiting at most 10 ms for a key: the ESC key,
// reported either way, is the key 27 at that very poll.
TEST(WindowsKeyEventBytes, OneEscapeKeyEventIsTheKeyEscapeAtTheFirstPoll) {
  for (const wchar_t character : {L'\x1b', L'\0'}) {
    testing::FakeTerminal terminal;
    Console console(terminal);
    terminal.Type(KeyEventBytes(Key(VK_ESCAPE, character)));
    terminal.Type(KeyEventBytes(Key(VK_ESCAPE, character, 0, false)));
    EXPECT_EQ(console.PollKey(std::chrono::milliseconds(10)), "\x1b") << "character " << int{character};
    EXPECT_EQ(console.PollKey(std::chrono::milliseconds(10)), "") << "character " << int{character};
  }
}

}  // namespace
}  // namespace lumbrix::windows
