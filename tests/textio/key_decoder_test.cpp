#include "textio/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_samples.h"

namespace lumbrix {
namespace {

using ::testing::PrintToString;
using Keys = std::vector<std::string>;

using testing::Ext;

// Every byte fed in turn; then, as after the wait for more bytes ran out,
// whatever sequence is left unfinished is given up.
Keys Decode(const std::string& bytes) {
  KeyDecoder decoder;
  for (char ch : bytes) decoder.Feed(static_cast<std::uint8_t>(ch));
  decoder.GiveUp();
  Keys keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

struct Case {
  std::string bytes;
  Keys keys;
};

void ExpectDecodes(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << "bytes " << PrintToString(c.bytes);
  }
}

TEST(KeyDecoderOrdinaryKeys, OneCharacterEach) {
  ExpectDecodes({
      {"a", {"a"}},
      {"ab1", {"a", "b", "1"}},
      {"\r\t\x03", {"\r", "\t", "\x03"}},
      {std::string(1, '\0'), {Ext(3)}},  // Ctrl+@
      {"\x7f", {"\b"}},                  // Backspace
  });
}

// ESC followed by a key's bytes within the wait used to be ESC and that key;
// it is now the Alt form of the key (Alt+X, Alt+Enter, Alt+[, Alt+O).
TEST(KeyDecoderEscape, LoneAndFollowed) {
  ExpectDecodes({
      {"\x1b", {"\x1b"}},
      {"\x1b\x1b", {"\x1b", "\x1b"}},
      {"\x1bx", {Ext(45)}},
      {"\x1b\r", {Ext(28)}},
      {"\x1b[", {Ext(26)}},
      {"\x1bO", {Ext(24)}},
  });
}

// Two ESCs with nothing after them are two presses of ESC (Alt+ESC sends the
// same bytes and reads the same). Only a sequence after the second makes the
// first one a Meta prefix; before anything else it stood alone.
TEST(KeyDecoderEscape, TwoAndThreeEscapes) {
  ExpectDecodes({
      {"\x1b\x1b\x1b", {"\x1b", "\x1b", "\x1b"}},
      {"\x1b\x1bx", {"\x1b", Ext(45)}},
      {"\x1b\x1b\x1bx", {"\x1b", "\x1b", Ext(45)}},
      {"\x1b\x1b[A", {Ext(152)}},
      {"\x1b\x1b\x1b[A", {"\x1b", Ext(152)}},
      {"\x1b\x1b[", {"\x1b", Ext(26)}},
      {"a\x1b\x1b"
       "b",
       {"a", "\x1b", Ext(48)}},
  });
}

TEST(KeyDecoderAlt, LettersDigitsAndPunctuationAsOnThePc) {
  const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
  const int codes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  std::vector<Case> cases;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    cases.push_back({std::string("\x1b") + letters[i], {Ext(codes[i])}});
    cases.push_back({std::string("\x1b") + static_cast<char>(letters[i] - 'a' + 'A'), {Ext(codes[i])}});
  }
  for (int digit = 1; digit <= 9; ++digit) cases.push_back({"\x1b" + std::to_string(digit), {Ext(119 + digit)}});
  ExpectDecodes(cases);
  ExpectDecodes({
      {"\x1b"
       "0",
       {Ext(129)}},
      {"\x1b-", {Ext(130)}},
      {"\x1b=", {Ext(131)}},
      {"\x1b!", {Ext(120)}},
      {"\x1b)", {Ext(129)}},
      {"\x1b_", {Ext(130)}},
      {"\x1b+", {Ext(131)}},
      {"\x1b]", {Ext(27)}},
      {"\x1b{", {Ext(26)}},
      {"\x1b;", {Ext(39)}},
      {"\x1b'", {Ext(40)}},
      {"\x1b`", {Ext(41)}},
      {"\x1b\\", {Ext(43)}},
      {"\x1b,", {Ext(51)}},
      {"\x1b.", {Ext(52)}},
      {"\x1b/", {Ext(53)}},
      {"\x1b?", {Ext(53)}},
      {"\x1b\x7f", {Ext(14)}},
      {"\x1b\b", {Ext(14)}},
      {"\x1b\t", {Ext(165)}},
      {"\x1b ", {" "}},  // Alt+Space gives the space character, as on the PC
  });
}

TEST(KeyDecoderAlt, KeysWithoutAnAltCodeAreDropped) {
  ExpectDecodes({
      {"\x1b\x03", {}},  // Alt+Ctrl+C
      {std::string("\x1b\0", 2), {}},
      {"\x1b\n", {}},
      {"\x1b\xe9", {}},          // a byte with the eighth bit set
      {"\x1b\xC3\xA9x", {"x"}},  // Alt and a UTF-8 character: all its bytes read and dropped
      {"\x1b[1;3E", {}},         // Alt and keypad 5
      {"\x1b\x1b[Z", {}},        // Alt+Shift+Tab
      {"\x1b[1;3Zq", {"q"}},
  });
}

TEST(KeyDecoderAlt, FunctionAndCursorKeysByPrefixOrModifier) {
  ExpectDecodes({
      // Meta-prefixed: ESC and the key's own sequence.
      {"\x1b\x1bOS", {Ext(107)}},    // Alt+F4
      {"\x1b\x1bOP", {Ext(104)}},    // Alt+F1
      {"\x1b\x1b[21~", {Ext(113)}},  // Alt+F10
      {"\x1b\x1b[23~", {Ext(139)}},  // Alt+F11
      {"\x1b\x1b[24~", {Ext(140)}},  // Alt+F12
      {"\x1b\x1b[A", {Ext(152)}},
      {"\x1b\x1b[B", {Ext(160)}},
      {"\x1b\x1b[C", {Ext(157)}},
      {"\x1b\x1b[D", {Ext(155)}},
      {"\x1b\x1bOA", {Ext(152)}},
      {"\x1b\x1b[H", {Ext(151)}},
      {"\x1b\x1b[F", {Ext(159)}},
      {"\x1b\x1b[5~", {Ext(153)}},
      {"\x1b\x1b[6~", {Ext(161)}},
      {"\x1b\x1b[2~", {Ext(162)}},
      {"\x1b\x1b[3~", {Ext(163)}},
      {"\x1b\x1b[1;5A", {Ext(152)}},  // Meta and Ctrl+Up
      // A modifier parameter holding Alt (3, 4, 7, 8) or Meta (9 and up).
      {"\x1b[1;3S", {Ext(107)}},
      {"\x1b[1;3P", {Ext(104)}},
      {"\x1bO3P", {Ext(104)}},  // older xterm
      {"\x1b[15;3~", {Ext(108)}},
      {"\x1b[24;4~", {Ext(140)}},
      {"\x1b[1;3A", {Ext(152)}},
      {"\x1b[1;7D", {Ext(155)}},
      {"\x1b[3;3~", {Ext(163)}},
      {"\x1b[1;9B", {Ext(160)}},
      {"\x1b[1;8H", {Ext(151)}},
  });
}

TEST(KeyDecoderCursorKeys, XtermVtAndConsoleForms) {
  ExpectDecodes({
      {"\x1b[A", {Ext(72)}},  {"\x1b[B", {Ext(80)}},
      {"\x1b[C", {Ext(77)}},  {"\x1b[D", {Ext(75)}},
      {"\x1bOA", {Ext(72)}},  {"\x1bOB", {Ext(80)}},
      {"\x1bOC", {Ext(77)}},  {"\x1bOD", {Ext(75)}},
      {"\x1b[H", {Ext(71)}},  {"\x1b[F", {Ext(79)}},
      {"\x1bOH", {Ext(71)}},  {"\x1bOF", {Ext(79)}},
      {"\x1b[1~", {Ext(71)}}, {"\x1b[4~", {Ext(79)}},
      {"\x1b[7~", {Ext(71)}}, {"\x1b[8~", {Ext(79)}},
      {"\x1b[2~", {Ext(82)}}, {"\x1b[3~", {Ext(83)}},
      {"\x1b[5~", {Ext(73)}}, {"\x1b[6~", {Ext(81)}},
      {"\x1b[Z", {Ext(15)}},  {"\x1b[A\x1b[Bq", {Ext(72), Ext(80), "q"}},
  });
}

TEST(KeyDecoderFunctionKeys, XtermVtAndConsoleForms) {
  ExpectDecodes({
      {"\x1bOP", {Ext(59)}},    {"\x1bOQ", {Ext(60)}},   {"\x1bOR", {Ext(61)}},   {"\x1bOS", {Ext(62)}},
      {"\x1b[11~", {Ext(59)}},  {"\x1b[12~", {Ext(60)}}, {"\x1b[13~", {Ext(61)}}, {"\x1b[14~", {Ext(62)}},
      {"\x1b[[A", {Ext(59)}},   {"\x1b[[B", {Ext(60)}},  {"\x1b[[C", {Ext(61)}},  {"\x1b[[D", {Ext(62)}},
      {"\x1b[[E", {Ext(63)}},   {"\x1b[15~", {Ext(63)}}, {"\x1b[17~", {Ext(64)}}, {"\x1b[18~", {Ext(65)}},
      {"\x1b[19~", {Ext(66)}},  {"\x1b[20~", {Ext(67)}}, {"\x1b[21~", {Ext(68)}}, {"\x1b[23~", {Ext(133)}},
      {"\x1b[24~", {Ext(134)}},
  });
}

TEST(KeyDecoderModifiers, CountAsTheUnmodifiedKey) {
  ExpectDecodes({
      {"\x1b[1;5A", {Ext(72)}},   // Ctrl+Up
      {"\x1b[1;2D", {Ext(75)}},   // Shift+Left
      {"\x1b[1;6H", {Ext(71)}},   // Ctrl+Shift+Home; Alt+Home is now its own key (above)
      {"\x1b[3;2~", {Ext(83)}},   // Shift+Del
      {"\x1b[15;5~", {Ext(63)}},  // Ctrl+F5
      {"\x1b[1;2P", {Ext(59)}},   // Shift+F1
      {"\x1bO5P", {Ext(59)}},     // Ctrl+F1, older xterm
  });
}

TEST(KeyDecoderUnknownSequences, AreDropped) {
  ExpectDecodes({
      {"\x1b[99~x", {"x"}},
      {"\x1b[200~", {}},  // start of a bracketed paste
      {"\x1b[E", {}},     // keypad 5
      {"\x1bOZ", {}},
      {"\x1b[" + std::string(40, '1') + "~y", {"y"}},
      {"\x1b[1", {}},            // cut short
      {"\x1b[1\x03", {"\x03"}},  // broken off by a control byte
      {"\x1b[1\x1b[A", {Ext(72)}},
  });
}

TEST(KeyDecoderUtf8, OneKeyPerCharacter) {
  ExpectDecodes({
      {"é", {"\x82"}},
      {"╔ß", {"\xC9", "\xE1"}},
      {"€", {}},  // not in the code page
      {"€a", {"a"}},
      {"\xC3"
       "a",
       {"a"}},       // cut short by an ordinary byte
      {"\xA9", {}},  // a stray continuation byte
      {"\xFF", {}},
      {"\xE2\x95", {}},  // cut short at the end
      {"\xC3\x1b[A", {Ext(72)}},
  });
}

TEST(KeyDecoderClear, ForgetsHeldBytesAndKeys) {
  KeyDecoder decoder;
  decoder.Feed('a');
  decoder.Feed(27);
  decoder.Feed('[');
  EXPECT_TRUE(decoder.HasKey());
  EXPECT_TRUE(decoder.Waiting());
  decoder.Clear();
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed('A');
  EXPECT_EQ(decoder.TakeKey(), "A");
}

}  // namespace
}  // namespace lumbrix
