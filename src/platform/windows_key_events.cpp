#include "platform/windows_key_events.h"

#include <algorithm>
#include <optional>

#include "platform/console_keys.h"

namespace lumbrix::windows {
namespace {

constexpr char32_t kEscape = 27;

std::optional<NamedKey> NamedKeyFor(WORD virtual_key, DWORD modifiers) {
  switch (virtual_key) {
    case VK_UP: return NamedKey::kUp;
    case VK_DOWN: return NamedKey::kDown;
    case VK_LEFT: return NamedKey::kLeft;
    case VK_RIGHT: return NamedKey::kRight;
    case VK_HOME: return NamedKey::kHome;
    case VK_END: return NamedKey::kEnd;
    case VK_INSERT: return NamedKey::kInsert;
    case VK_DELETE: return NamedKey::kDelete;
    case VK_PRIOR: return NamedKey::kPageUp;
    case VK_NEXT: return NamedKey::kPageDown;
    case VK_TAB:
      if (modifiers & SHIFT_PRESSED) return NamedKey::kShiftTab;
      return std::nullopt;
    default: break;
  }
  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (virtual_key - VK_F1));
  }
  return std::nullopt;
}

// The character the event carries. The Windows console gives the ESC key
// its character 27; Wine's console, reading a terminal, gives a lone ESC
// as the key alone, with no character, and an ESC pressed with another
// before it was read as Alt+ESC with the character. Either way it is ESC.
char32_t CharacterOf(const KEY_EVENT_RECORD& key) {
  if (key.uChar.UnicodeChar == 0 && key.wVirtualKeyCode == VK_ESCAPE) return kEscape;
  return static_cast<char32_t>(key.uChar.UnicodeChar);
}

}  // namespace

std::string KeyEventBytes(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown) return {};
  std::string one;
  const auto named = NamedKeyFor(key.wVirtualKeyCode, key.dwControlKeyState);
  const char32_t character = CharacterOf(key);
  // Shift+Tab carries a tab character, but a PC gives it its own code.
  if (named && *named == NamedKey::kShiftTab) {
    one = NamedKeyBytes(*named);
  } else if (character != 0) {
    one = CharacterBytes(character);
  } else if (named) {
    one = NamedKeyBytes(*named);
  }
  // Alt held gives the key's Alt form. AltGr reports itself as right Alt
  // with left Ctrl and types the character it makes, which stays as it is.
  const DWORD state = key.dwControlKeyState;
  const bool alt_gr = (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
  if ((state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && !alt_gr) one = WithAlt(one);
  std::string bytes;
  for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) bytes += one;
  return bytes;
}

}  // namespace lumbrix::windows
