/*
 * Checks the conversions between code page 437 bytes, Unicode code points and UTF-8 text. Fixed
 * tables pin chosen codes in each direction, and a round trip covers codes 1 to 254 without naming
 * their characters. The checks use EXPECT_EQ, so one failing case does not hide those after it.
 */
#include "textio/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace lumbrix {
namespace {

TEST(Cp437Glyphs, KnownCodes) {
  struct Case {
    int code;
    std::string utf8;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0D, "♪"}, {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "}, {0x41, "A"},
      {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0x9E, "₧"}, {0xB3, "│"}, {0xBB, "╗"}, {0xC9, "╔"},
      {0xCD, "═"}, {0xDB, "█"}, {0xE1, "ß"}, {0xE6, "µ"}, {0xFE, "■"}, {0xFF, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437Glyph(static_cast<std::uint8_t>(c.code)), c.utf8) << "code " << c.code;
  }
}

TEST(Cp437Glyphs, EveryCodeOtherThanTheBlanksReadsBack) {
  // Code 0 is left out because it shows as a space, and a space reads back as 32.
  for (int code = 1; code < 255; ++code) {
    char32_t point = Cp437CodePoint(static_cast<std::uint8_t>(code));
    EXPECT_EQ(Cp437FromCodePoint(point), code) << "code " << code << " U+" << std::hex << static_cast<unsigned>(point);
  }
}

TEST(Cp437FromCodePoint, TypedCharacters) {
  struct Case {
    char32_t point;
    std::optional<std::uint8_t> code;
  };
  const Case cases[] = {
      {U' ', 32},
      {U'z', 'z'},
      {U'é', 0x82},
      {U'╔', 0xC9},
      {U'\u00A0', 0xFF},
      {U'€', std::nullopt},
      {U'\u00C0', std::nullopt},
      {U'\U0001F600', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437FromCodePoint(c.point), c.code) << "U+" << std::hex << static_cast<unsigned>(c.point);
  }
}

TEST(Cp437Utf8Encoding, EachLength) {
  struct Case {
    char32_t point;
    std::string utf8;
  };
  // For two bytes, é is U+00E9: its upper bits 00011 go into C3 and its low six, 101001, into A9.
  const Case cases[] = {
      {U'A', "A"},
      {U'é', "\xC3\xA9"},
      {U'╔', "\xE2\x95\x94"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(c.point, out);
    EXPECT_EQ(out, c.utf8) << "U+" << std::hex << static_cast<unsigned>(c.point);
  }
}

}  // namespace
}  // namespace lumbrix
