#include "list/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbrix::list {
namespace {

TEST(TextFields, Dates) {
  struct Case {
    std::string text;
    std::string date;  // empty: no date
  };
  const std::vector<Case> cases = {
      {"03/02/24", "03-02-24"},
      {"03-02-24", "03-02-24"},
      {"03/02/2024", "03-02-24"},
      {"3/2/24", ""},
      {"03/02-24", ""},
      {"03/02/2x", ""},
      {"Never", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(ListingDate(c.text).value_or(""), c.date);
  }
}

TEST(TextFields, Placeholders) {
  EXPECT_TRUE(IsPlaceholder("No description available.", "A.ZIP"));
  EXPECT_TRUE(IsPlaceholder("No ID File Found For This Archive File.", "A.ZIP"));
  EXPECT_TRUE(IsPlaceholder("notes.doc", "NOTES.DOC"));  // the file's own name
  EXPECT_FALSE(IsPlaceholder("Notes on the doc", "NOTES.DOC"));
}

TEST(TextFields, Utf8ToCodePage437) {
  std::vector<char32_t> lacking;
  const auto note = [&](char32_t c) { lacking.push_back(c); };
  // é, ½, ─ and ß have codes; a snowman and a control picture do not; a
  // byte that is no UTF-8 is kept as it is.
  EXPECT_EQ(Cp437FromUtf8("Caf\xC3\xA9 \xC2\xBD \xE2\x94\x80 gro\xC3\x9F"
                          "e",
                          note),
            "Caf\x82 \xAB \xC4 gro\xE1"
            "e");
  EXPECT_TRUE(lacking.empty());
  EXPECT_EQ(Cp437FromUtf8("a\xE2\x98\x83z \xE2\x98\xBA \xFF", note), "a?z ? \xFF");
  EXPECT_EQ(lacking, (std::vector<char32_t>{0x2603, 0x263A}));
}

TEST(TextFields, Utf8ToldFromCodePage437) {
  EXPECT_TRUE(LooksLikeUtf8("Caf\xC3\xA9 \xE2\x96\x91"));
  EXPECT_FALSE(LooksLikeUtf8("plain ASCII"));           // nothing to turn
  EXPECT_FALSE(LooksLikeUtf8("Caf\x82 \xB0\xB1\xB2"));  // code page 437's é and shades
  EXPECT_FALSE(LooksLikeUtf8("Caf\xC3\xA9 and \xAB"));  // one byte that is no UTF-8 is enough
  EXPECT_FALSE(LooksLikeUtf8("cut \xE2\x96"));          // a character cut off at the end
}

}  // namespace
}  // namespace lumbrix::list
