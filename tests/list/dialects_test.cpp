#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list/dialect_table.h"

namespace lumbrix::list {
namespace {

// What a layout makes of `lines`, one string a result: E(ntry) name|size|
// date|text, F(ields) size|date|text, M(ore), K(ept), V(erbatim), D(ropped),
// U(nfit) text.
std::string Dump(const std::string& layout, const std::vector<std::string>& lines, const LayoutOptions& options = {}) {
  const DialectInfo* dialect = FindDialect(layout);
  if (dialect == nullptr) return "no layout " + layout;
  const auto reader = dialect->make(options);
  std::vector<ReadLine> read;
  for (const std::string& line : lines) reader->Read(line, read);
  reader->Finish(read);
  std::string dump;
  for (const ReadLine& r : read) {
    constexpr const char* kKinds = "EFMKVDU";
    dump += kKinds[static_cast<int>(r.kind)];
    if (r.kind == ReadLine::Kind::kEntry)
      dump += " " + r.name + "|" + r.size + "|" + r.date + "|" + r.text;
    else if (r.kind == ReadLine::Kind::kFields)
      dump += " " + r.size + "|" + r.date + "|" + r.text;
    else if (r.kind != ReadLine::Kind::kDropped)
      dump += " " + r.text;
    dump += "\n";
  }
  return dump;
}

struct Case {
  std::string layout;
  std::vector<std::string> lines;
  std::string dump;
};

void Expect(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout + ": " + c.lines.front());
    EXPECT_EQ(Dump(c.layout, c.lines), c.dump);
  }
}

TEST(Dialects, Synchronet) {
  Expect({
      // A size wider than its 6 columns pushes the description; the padding goes.
      {"synchronet",
       {"FIDONODE.LST 1000.0K Nodelist for day 082      ", "                  | a second line", "                  | "},
       "E FIDONODE.LST|1000.0K||Nodelist for day 082\nM a second line\nM \n"},
      // Colour codes (Ctrl-A and a character) are left out.
      {"synchronet", {"A.ZIP           512 \x01hRed\x01n text"}, "E A.ZIP|512||Red text\n"},
      // A dated line is no undated entry, and the other way round.
      {"synchronet", {"A.ZIP           512 03/02/24 text"}, "U A.ZIP           512 03/02/24 text\n"},
      {"synchronet-dated",
       {"A.ZIP           512 03/02/24 text", "B.ZIP           512 Never    none"},
       "E A.ZIP|512|03-02-24|text\nE B.ZIP|512||none\n"},
      {"synchronet-dated", {"A.ZIP           512 text"}, "U A.ZIP           512 text\n"},
      {"synchronet-newfiles",
       {"NOTES   .DOC    0.5K The notes", "3 Files Listed."},
       "E NOTES.DOC|0.5K||The notes\nK 3 Files Listed.\n"},
      // addfiles: a size and a date after the name go to their fields; a
      // description that begins with a digit stays whole.
      {"synchronet-addfiles",
       {"DEMO.ZIP   12,345 01/02/93 Great demo", "3DENGINE.ZIP  3D engine", "             | more", "|no blank"},
       "E DEMO.ZIP|12345|01-02-93|Great demo\nE 3DENGINE.ZIP|||3D engine\nM more\nK |no blank\n"},
  });
}

TEST(Dialects, Mystic) {
  Expect({
      // A base's title is told from a file's name by the rule under it.
      {"mystic",
       {"Games", "=====", "STARFALL.ZIP", "      1,482,113  03/02/24  Starfall", "                           more",
        "NOTES.DOC"},
       "K Games\nK =====\nE STARFALL.ZIP|1482113|03-02-24|Starfall\nM more\nK NOTES.DOC\n"},
      // With no description line the next name runs on after the date.
      {"mystic",
       {"NOTES.DOC", "            512  01/03/24NEXT.ZIP", "             12  01/04/24  Next"},
       "E NOTES.DOC|512|01-03-24|\nE NEXT.ZIP|12|01-04-24|Next\n"},
      {"mystic-download",
       {"| Base |", "A.ZIP", " `-         512  01/03/24  Text"},
       "K | Base |\nE A.ZIP|512|01-03-24|Text\n"},
      {"mystic-import", {"A.ZIP Text", "             more", "", "B.ZIP"}, "E A.ZIP|||Text\nM more\nK \nE B.ZIP|||\n"},
  });
  // desc_char, desc_charpos and desc_start as options.
  LayoutOptions bar;
  bar.marker = '|';
  bar.marker_column = 20;
  bar.desc_column = 22;
  EXPECT_EQ(Dump("mystic-import", {"A.ZIP Text", "                   | more"}, bar), "E A.ZIP|||Text\nM more\n");
}

TEST(Dialects, WwivAndEnigma) {
  Expect({
      {"wwiv",
       {"#1000 big.zip      Text \x03"
        "3coloured",
        "                  more", "=====", "garbage"},
       "E big.zip|||Text coloured\nM more\nK =====\nU garbage\n"},
      // \n and \r\n break the text, the last break ends it, the byte 4 ends it all.
      {"enigma-descript", {"\"A B.ZIP\" one\\ntwo\\r\\nthree\\n\x04?"}, "E A B.ZIP|||one\nM two\nM three\n"},
      {"enigma-descript", {"\"NOTES.DOC\" \\n\x04?"}, "E NOTES.DOC|||\n"},
      {"descript-ion", {"notes.doc \x04Zseen=1", "\"long name.txt\" Text"}, "E notes.doc|||\nE long name.txt|||Text\n"},
      // The export: a size whose unit was cut off is no size.
      {"enigma-export",
       {"Header", "", "A.ZIP                             1.41 MB   03/02/2024 2:05 pm", "", "    Text", "    ", "",
        "tags: N/A", "B.ZIP                             224.73    12/24/2023 9:30 am"},
       "K Header\nK \nE A.ZIP|1.41MB|03-02-24|\nD\nM Text\nM \nD\nD\nE B.ZIP||12-24-23|\n"},
      {"enigma-filesbbs-date",
       {"A.ZIP  03/02/94 Text", "   more", "B.ZIP 03/02/04 too new"},
       "E A.ZIP||03-02-94|Text\nM more\nU B.ZIP 03/02/04 too new\n"},
      {"enigma-filesbbs-bracket", {"A.ZIP   [0]  Text", std::string(31, ' ') + "| more"}, "E A.ZIP|||Text\nM more\n"},
      {"enigma-filesbbs-tabs", {"A.ZIP [00] Text", "\t\t  more"}, "E A.ZIP|||Text\nM more\n"},
      {"enigma-filesbbs-size-date",
       {"A.ZIP  1024  03-02-94  Text", std::string(34, ' ') + "more"},
       "E A.ZIP|1024|03-02-94|Text\nM more\n"},
  });
}

TEST(Dialects, OneLineLists) {
  Expect({
      // Free-download marks go; a size and date in either order are fields;
      // a number alone begins the description.
      {"maximus",
       {"--- area ---", " a comment", "A.ZIP /tb Text", "B.ZIP 1482113 03-02-24 Text", "C.ZIP 03-02-24 512 Text",
        "D.ZIP 3 little pigs"},
       "K --- area ---\nK  a comment\nE A.ZIP|||Text\nE B.ZIP|1482113|03-02-24|Text\nE C.ZIP|512|03-02-24|Text\n"
       "E D.ZIP|||3 little pigs\n"},
      {"files-bbs", {"A.ZIP   Text", "  indented", "B.ZIP"}, "E A.ZIP|||Text\nK   indented\nE B.ZIP|||\n"},
      {"lumbrix", {"   any line  ", ""}, "V    any line  \nV \n"},
  });
  // With --indent, indented lines continue the entry.
  LayoutOptions indent;
  indent.indent = 2;
  EXPECT_EQ(Dump("files-bbs", {"A.ZIP   Text", "  indented"}, indent), "E A.ZIP|||Text\nM indented\n");
}

// What auto-detection takes each list's first lines for.
TEST(Detection, EachLayoutFromItsFirstLines) {
  struct Detected {
    std::vector<std::string> lines;
    std::string layout;
  };
  const std::string bar32 = std::string(31, ' ') + "|";
  const std::vector<Detected> cases = {
      {{"STARFALL.ZIP   1.4M Starfall", "                  | more"}, "synchronet"},
      {{"STARFALL.ZIP   1.4M 03/02/24 Starfall", "                           | more"}, "synchronet-dated"},
      {{"Main            Games          Files: 6", "----", "NOTES.DOC       512 NOTES.DOC"}, "synchronet"},
      {{"", "Games", "=====", "", "Filename   Size    Date    Description"}, "mystic"},
      {{"File Area: Files (3 files)", "", "#Num File Name   Description"}, "wwiv"},
      {{"#1   a.zip        Text", "#2   b.zip        Text"}, "wwiv"},
      {{"\"A.ZIP\" Text\\n\x04?"}, "enigma-descript"},
      {{"a.zip Text\x04Zdata"}, "descript-ion"},
      // The run's own layout before ENiGMA's size-and-date layout, which its
      // entry lines match too.
      {{"ANSIVIEW.ZIP   31744  01-12-96  ANSI viewer", bar32 + "more"}, "lumbrix"},
      {{"ANSIVIEW.ZIP   31744  01-12-96  ANSI viewer"}, "lumbrix"},
      {{"STARFALL.ZIP  1482113  03-02-94  Starfall"}, "enigma-filesbbs-size-date"},
      {{"STARFALL.ZIP  [0]  Starfall", bar32 + " more"}, "enigma-filesbbs-bracket"},
      {{"A.ZIP  Text", "             | more"}, "synchronet-addfiles"},
      // Maximus's comment that begins with a blank is no further line.
      {{"A.ZIP  /b Text", " a comment"}, "maximus"},
      {{"A.ZIP Text", "             more"}, "mystic-import"},
      {{"A.ZIP   Text", "B.ZIP"}, "files-bbs"},
  };
  for (const Detected& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const auto recognised = RecogniseLayout(c.lines);
    ASSERT_TRUE(recognised.has_value());
    EXPECT_EQ(recognised->dialect->name, c.layout) << recognised->why;
  }
  EXPECT_FALSE(RecogniseLayout({"   only indented", "   lines"}).has_value());
}

}  // namespace
}  // namespace lumbrix::list
