// The readers of an input channel, driven as a user of the table would:
// a file's bytes, then a script of reads, each result written down in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/fake_platform.h"
#include "support/text_samples.h"
#include "textio/channels.h"
#include "textio/run_error.h"

namespace lumbrix {
namespace {

using testing::Show;

// Runs `script` on a channel open for input on `content`: T ReadTextField,
// N ReadNumberField, L ReadLine, E AtEndOfFile. Results are joined by "|";
// a raised failure shows as !number and the script goes on.
std::string Trace(const std::string& content, const std::string& script) {
  testing::MemoryFileSystem files;
  files.Add("IN.TXT", content);
  ChannelTable channels(files);
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  std::string trace;
  for (std::size_t i = 0; i < script.size(); ++i) {
    char op = script[i];
    if (i > 0) trace += "|";
    try {
      switch (op) {
        case 'T': trace += Show(channels.ReadTextField(1)); break;
        case 'N': {
          char number[32];
          std::snprintf(number, sizeof number, "%.9g", static_cast<double>(channels.ReadNumberField(1)));
          trace += number;
          break;
        }
        case 'L': trace += Show(channels.ReadLine(1)); break;
        case 'E': trace += channels.AtEndOfFile(1) ? "true" : "false"; break;
      }
    } catch (const RunError& e) {
      trace += "!" + std::to_string(e.number());
    }
  }
  return trace;
}

struct ReadCase {
  std::string content;
  std::string script;
  std::string expected;
};

void ExpectTraces(const std::vector<ReadCase>& cases) {
  for (const ReadCase& c : cases) {
    EXPECT_EQ(Trace(c.content, c.script), c.expected) << "content \"" << Show(c.content) << "\", script " << c.script;
  }
}

TEST(ChannelTextField, UnquotedFields) {
  ExpectTraces({
      {"  Hello World  \r\n", "TE", "Hello World|true"},
      {"abc,def\r\n", "TTE", "abc|def|true"},
      {"abc\ndef\r\n", "T", "abcdef"},    // a line feed is dropped
      {"ab\n\rcd\r\nX", "TT", "abcd|X"},  // and a carriage return right after it
      {"ab\n\r\rcd", "TT", "ab|cd"},      // a second one ends the field
      {"\t  x\t  \r\n", "T", "x<9>"},     // trailing tabs stay
      {"a\"b\\c\r\n", "T", "a\"b\\c"},    // quotes inside are ordinary bytes
      {"a\rb", "TTE", "a|b|true"},        // a carriage return alone ends it
      {"a\r", "TE", "a|true"},            // the line end may meet the end of data
      {",x", "TT", "|x"},
      {"   \r\nX", "TT", "|X"},
      {"\t\"ab\"cd,x\r\n", "TT", "ab|x"},   // opens with a quote after trimming
      {"\t\"ab cd  \r\n", "T", "ab cd  "},  // ... and no closing one
      {"3,\r\nX\r\n", "NTT", "3||X"},
      {"3 7\r\nX\r\n", "NTT", "3|7|X"},
  });
}

TEST(ChannelTextField, QuotedFields) {
  ExpectTraces({
      {"\"  Hi, there  \"\r\n", "TE", "  Hi, there  |true"},
      {"\"ab\"cd,ef\r\n", "TTT", "ab|cd|ef"},
      {"\"a\r\nb\"\r\nX", "TT", "a<13><10>b|X"},
      {"\"abc", "TE", "abc|true"},       // the end of data closes it
      {"\"ab\"  x\r\n", "TT", "ab|x"},   // tail: blanks, then the next read
      {"\"ab\"   \r\nX", "TT", "ab|X"},  // tail: blanks, then the line end
      {"\"ab\"  , x", "TT", "ab|x"},     // tail: blanks, then the comma
      {"\"ab\"  ", "TE", "ab|true"},
      {"\"\"\r\n", "TE", "|true"},
  });
}

TEST(ChannelNumberField, Fields) {
  ExpectTraces({
      {"  12.5E1xyz\r\n", "NE", "125|true"},
      {"abc\r\n", "NE", "0|true"},
      {"\r\n", "NE", "0|true"},  // an empty line gives 0 and its line end
      {"  3   ,7", "NN", "3|7"},
      {"1\n2,5", "NN", "12|5"},  // line feeds stay in the field
      {"1\n\r2 5", "NN", "12|5"},
      {"-2.5\r\nX", "NT", "-2.5|X"},
      {"\"5\"", "N", "0"},  // quotes are ordinary bytes
      {"&HFF,&O17 &17\r\n", "NNN", "255|15|15"},
      {"1E39\r\nX", "NT", "!6|X"},  // the field is taken before it fails
      {"40000%,X", "NT", "!13|X"},
  });
}

TEST(ChannelLine, Lines) {
  ExpectTraces({
      {"abc\n\rdef\r\nghi\r\n", "LLE", "abc<10><13>def|ghi|true"},
      {"a\rb\r\n", "LLE", "a|b|true"},
      {"a\nb\nc\n", "LE", "a<10>b<10>c<10>|true"},  // line feeds alone end no line
      {"  x , \"y\"  \r\n", "L", "  x , \"y\"  "},
      {"\r\n\r\nx", "LLLE", "||x|true"},
      {"a,b\r\nc d\r\n", "TLL", "a|b|c d"},  // a field read leaves the rest of its line
  });
}

// AtEndOfFile reports true exactly when ReadLine would raise 62.
TEST(ChannelEnd, EndOfData) {
  ExpectTraces({
      {"line1\r\nline2\x1a", "ELELELE", "false|line1|false|line2|true|!62|true"},
      {"line1\r\nline2", "ELELEL", "false|line1|false|line2|true|!62"},
      {"line1\r\nline2\r\n\x1a", "ELELEL", "false|line1|false|line2|true|!62"},
      {"", "ELTN", "true|!62|!62|!62"},
      {"ab\x1a"
       "cd\r\n",
       "LELE", "ab|true|!62|true"},  // nothing after the mark is delivered
      {"\x1a\r\n", "E", "true"},
      {"   ", "TEN", "!62|true|!62"},  // blanks alone: no field
      {"\"ab\x1a\"", "TE", "ab|true"},
  });
}

// The byte 0 is never part of a value but still counts as data.
TEST(ChannelEnd, ByteZero) {
  ExpectTraces({
      {std::string("\0", 1), "ELE", "false||true"},
      {std::string("a\0b,c", 5), "TT", "ab|c"},
      {std::string(" \0\r\n", 4), "TE", "|true"},
      {std::string("\"a\0b\"", 5), "T", "ab"},
      {std::string("1\0"
                   "2",
                   3),
       "N", "12"},
  });
}

// Reading continues across the 512-byte refills, put-back included.
TEST(ChannelLine, AcrossBufferRefills) {
  std::string a511(511, 'a');
  ExpectTraces({
      {a511 + "\rb\r\n", "LL", a511 + "|b"},  // put back the first byte of a refill
      {a511 + "\r\nb", "LL", a511 + "|b"},
      {std::string(512, 'x') + "\x1a"
                               "y",
       "LE", std::string(512, 'x') + "|true"},
      {"\"" + std::string(510, 'q') + "\"" + " ,z", "TT", std::string(510, 'q') + "|z"},
  });
}

TEST(ChannelLine, RefillsTakeWholeBuffers) {
  testing::MemoryFileSystem files;
  files.Add("IN.TXT", std::string(1300, 'a'));
  ChannelTable channels(files);
  channels.OpenChannel("IN.TXT", 1, ChannelMode::kInput);
  EXPECT_EQ(channels.ReadLine(1).size(), 1300u);
  EXPECT_EQ(files.log, (std::vector<std::string>{"open-read IN.TXT", "read IN.TXT 512", "read IN.TXT 512",
                                                 "read IN.TXT 276", "read IN.TXT 0"}));
}

}  // namespace
}  // namespace lumbrix
