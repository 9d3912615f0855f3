// Key events turned into bytes come out of the key decoder as the keys a PC
// keyboard gives: the whole table round trip, and characters beyond ASCII.
#include "platform/console_keys.h"

#include <gtest/gtest.h>

#include "textio/key_decoder.h"

namespace lumbrix {
namespace {

// All bytes go in before any key is taken out. The bar after each key shows where keys end:
// "a|\r|" is two keys, while one key of two bytes would read "a\r|".
std::string Decoded(const std::string& bytes) {
  KeyDecoder decoder;
  for (char byte : bytes) decoder.Feed(static_cast<std::uint8_t>(byte));
  // A lone Esc may also begin a longer sequence, so the decoder can still be waiting when the
  // bytes run out; without this its key would be missing.
  if (decoder.Waiting()) decoder.GiveUp();
  std::string keys;
  while (decoder.HasKey()) keys += decoder.TakeKey() + "|";
  return keys;
}

TEST(ConsoleKeys, EveryNamedKeyDecodesToItsPcCode) {
  // F1 to F10 have consecutive codes, so F10 is kF1 + 9, but F11 and F12 need their own constants.
  // The sums are ints narrowed to char within braces, which compiles only for constants that fit.
  const struct {
    NamedKey key;
    char code;
  } cases[] = {
      {NamedKey::kUp, keycode::kUp},
      {NamedKey::kDown, keycode::kDown},
      {NamedKey::kLeft, keycode::kLeft},
      {NamedKey::kRight, keycode::kRight},
      {NamedKey::kHome, keycode::kHome},
      {NamedKey::kEnd, keycode::kEnd},
      {NamedKey::kInsert, keycode::kInsert},
      {NamedKey::kDelete, keycode::kDelete},
      {NamedKey::kPageUp, keycode::kPageUp},
      {NamedKey::kPageDown, keycode::kPageDown},
      {NamedKey::kShiftTab, keycode::kShiftTab},
      {NamedKey::kF1, keycode::kF1},
      {NamedKey::kF2, keycode::kF1 + 1},
      {NamedKey::kF3, keycode::kF1 + 2},
      {NamedKey::kF4, keycode::kF1 + 3},
      {NamedKey::kF5, keycode::kF1 + 4},
      {NamedKey::kF6, keycode::kF1 + 5},
      {NamedKey::kF7, keycode::kF1 + 6},
      {NamedKey::kF8, keycode::kF1 + 7},
      {NamedKey::kF9, keycode::kF1 + 8},
      {NamedKey::kF10, keycode::kF1 + 9},
      {NamedKey::kF11, keycode::kF11},
      {NamedKey::kF12, keycode::kF12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decoded(NamedKeyBytes(c.key)), ExtendedKey(c.code) + "|") << static_cast<int>(c.key);
  }
}

TEST(ConsoleKeys, CharactersDecodeToThemselvesOrTheirPcCharacter) {
  EXPECT_EQ(Decoded(CharacterBytes(27)), "\x1b|") << "Esc on its own";
  EXPECT_EQ(Decoded(CharacterBytes('a') + CharacterBytes(13)), "a|\r|");
  // U+00E9 travels as the two bytes C3 A9 and must come out as one key, not two.
  EXPECT_EQ(Decoded(CharacterBytes(U'\u00e9')), "\x82|") << "e acute is 130 in code page 437";
  EXPECT_EQ(Decoded(CharacterBytes(U'\u2554')), "\xc9|") << "a box corner, three bytes of UTF-8";
  // Surrogates and values above 0x10FFFF have no UTF-8 form, so no bytes may result.
  EXPECT_EQ(CharacterBytes(0xD800), "") << "a surrogate half";
  EXPECT_EQ(CharacterBytes(0x110000), "");
  EXPECT_EQ(CharacterBytes(0x1F600).size(), 4u);
}

TEST(ConsoleKeys, KeysWithAltHeldDecodeToTheirAltCodes) {
  // The expected numbers are key codes, not characters: 120 below means Alt+1, although it is also
  // ASCII 'x'.
  EXPECT_EQ(Decoded(WithAlt(CharacterBytes('x'))), ExtendedKey(45) + "|") << "Alt+X";
  EXPECT_EQ(Decoded(WithAlt(CharacterBytes('1'))), ExtendedKey(120) + "|") << "Alt+1";
  EXPECT_EQ(Decoded(WithAlt(NamedKeyBytes(NamedKey::kF4))), ExtendedKey(107) + "|") << "Alt+F4";
  EXPECT_EQ(WithAlt(""), "") << "a key of no bytes stays none";
}

}  // namespace
}  // namespace lumbrix
