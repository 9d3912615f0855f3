#include "textio/key_decoder_codes.h"

namespace lumbrix {

namespace {

struct Sequence {
  std::string_view bytes;
  char code;
};

// The sequences of the xterm, VT220, rxvt and Linux console families, after
// any modifier parameter has been taken out.
constexpr Sequence kSequences[] = {
    {"\x1b[A", keycode::kUp},
    {"\x1b[B", keycode::kDown},
    {"\x1b[C", keycode::kRight},
    {"\x1b[D", keycode::kLeft},
    {"\x1bOA", keycode::kUp},
    {"\x1bOB", keycode::kDown},
    {"\x1bOC", keycode::kRight},
    {"\x1bOD", keycode::kLeft},
    {"\x1b[H", keycode::kHome},
    {"\x1b[F", keycode::kEnd},
    {"\x1bOH", keycode::kHome},
    {"\x1bOF", keycode::kEnd},
    {"\x1b[1~", keycode::kHome},
    {"\x1b[7~", keycode::kHome},
    {"\x1b[4~", keycode::kEnd},
    {"\x1b[8~", keycode::kEnd},
    {"\x1b[2~", keycode::kInsert},
    {"\x1b[3~", keycode::kDelete},
    {"\x1b[5~", keycode::kPageUp},
    {"\x1b[6~", keycode::kPageDown},
    {"\x1bOP", keycode::kF1},
    {"\x1bOQ", keycode::kF1 + 1},
    {"\x1bOR", keycode::kF1 + 2},
    {"\x1bOS", keycode::kF1 + 3},
    {"\x1b[P", keycode::kF1},
    {"\x1b[Q", keycode::kF1 + 1},
    {"\x1b[R", keycode::kF1 + 2},
    {"\x1b[S", keycode::kF1 + 3},
    {"\x1b[[A", keycode::kF1},
    {"\x1b[[B", keycode::kF1 + 1},
    {"\x1b[[C", keycode::kF1 + 2},
    {"\x1b[[D", keycode::kF1 + 3},
    {"\x1b[[E", keycode::kF1 + 4},
    {"\x1b[11~", keycode::kF1},
    {"\x1b[12~", keycode::kF1 + 1},
    {"\x1b[13~", keycode::kF1 + 2},
    {"\x1b[14~", keycode::kF1 + 3},
    {"\x1b[15~", keycode::kF1 + 4},
    {"\x1b[17~", keycode::kF1 + 5},
    {"\x1b[18~", keycode::kF1 + 6},
    {"\x1b[19~", keycode::kF1 + 7},
    {"\x1b[20~", keycode::kF1 + 8},
    {"\x1b[21~", keycode::kF1 + 9},
    {"\x1b[23~", keycode::kF11},
    {"\x1b[24~", keycode::kF12},
    {"\x1b[Z", keycode::kShiftTab},
    {"\x1b[E", 0},  // keypad 5: no PC key, dropped
};

// Alt and an extended key, on the PC's enhanced keyboard.
struct AltPair {
  char code;
  int alt_code;
};
constexpr AltPair kAltOfExtended[] = {
    {keycode::kHome, 151},   {keycode::kUp, 152},     {keycode::kPageUp, 153}, {keycode::kLeft, 155},
    {keycode::kRight, 157},  {keycode::kEnd, 159},    {keycode::kDown, 160},   {keycode::kPageDown, 161},
    {keycode::kInsert, 162}, {keycode::kDelete, 163}, {keycode::kF11, 139},    {keycode::kF12, 140},
};

// Alt and a character key: the key's scan code. Shifted characters name
// the same key as their unshifted ones (US layout), as the PC gives Alt
// with Shift the code of Alt alone.
struct AltCharacter {
  char character;
  int code;
};
constexpr AltCharacter kAltOfCharacter[] = {
    {'q', 16},
    {'w', 17},
    {'e', 18},
    {'r', 19},
    {'t', 20},
    {'y', 21},
    {'u', 22},
    {'i', 23},
    {'o', 24},
    {'p', 25},
    {'[', 26},
    {']', 27},
    {'a', 30},
    {'s', 31},
    {'d', 32},
    {'f', 33},
    {'g', 34},
    {'h', 35},
    {'j', 36},
    {'k', 37},
    {'l', 38},
    {';', 39},
    {'\'', 40},
    {'`', 41},
    {'\\', 43},
    {'z', 44},
    {'x', 45},
    {'c', 46},
    {'v', 47},
    {'b', 48},
    {'n', 49},
    {'m', 50},
    {',', 51},
    {'.', 52},
    {'/', 53},
    {'1', 120},
    {'2', 121},
    {'3', 122},
    {'4', 123},
    {'5', 124},
    {'6', 125},
    {'7', 126},
    {'8', 127},
    {'9', 128},
    {'0', 129},
    {'-', 130},
    {'=', 131},
    // Backspace (either byte a terminal sends for it), Tab and Enter.
    {'\b', 14},
    {'\x7f', 14},
    {'\t', 165},
    {'\r', 28},
};

// The unshifted character of a shifted one on the US layout, or itself.
char Unshifted(char character) {
  constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  if (character >= 'A' && character <= 'Z') return static_cast<char>(character - 'A' + 'a');
  const std::size_t at = kShifted.find(character);
  return at == std::string_view::npos ? character : kPlain[at];
}

}  // namespace

std::optional<char> SequenceCode(std::string_view sequence) {
  for (const Sequence& known : kSequences) {
    if (known.bytes == sequence) return known.code;
  }
  return std::nullopt;
}

char AltCode(char code) {
  if (code >= keycode::kF1 && code < keycode::kF1 + 10) return static_cast<char>(code - keycode::kF1 + 104);
  for (const AltPair& pair : kAltOfExtended) {
    if (pair.code == code) return static_cast<char>(pair.alt_code);
  }
  return 0;
}

Key AltKey(std::uint8_t byte) {
  if (byte == ' ') return Key::Character(' ');
  if (byte >= 0x80) return Key{};
  const char character = Unshifted(static_cast<char>(byte));
  for (const AltCharacter& key : kAltOfCharacter) {
    if (key.character == character) return Key::Extended(static_cast<char>(key.code));
  }
  return Key{};
}

}  // namespace lumbrix
