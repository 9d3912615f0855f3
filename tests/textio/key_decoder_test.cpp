#include "textio/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix {
namespace {

using ::testing::PrintToString;
using Keys = std::vector<std::string>;

std::string Ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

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

TEST(KeyDecoderEscape, LoneAndFollowed) {
  ExpectDecodes({
      {"\x1b", {"\x1b"}},
      {"\x1b\x1b", {"\x1b", "\x1b"}},
      {"\x1bx", {"\x1b", "x"}},
      {"\x1b\r", {"\x1b", "\r"}},
      {"\x1b[", {"\x1b", "["}},
      {"\x1bO", {"\x1b", "O"}},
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
      {"\x1b[1;3H", {Ext(71)}},   // Alt+Home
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
