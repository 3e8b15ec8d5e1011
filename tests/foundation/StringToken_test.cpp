#include "foundation/StringToken.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/StringReader.h"
#include "foundation/StringUtils.h"
#include "foundation/TokenViews.h"
#include "platform/os/Cp932.h"
#include "tests/support/LogCapture.h"

namespace {

using platform::os::Utf8ToCp932;

// "表" and "ソ" end in 0x5C, the backslash; "ア" ends in 0x41, an "A".
const std::string kHyo = Utf8ToCp932("表");
const std::string kSo = Utf8ToCp932("ソ");
const std::string kA = Utf8ToCp932("ア");

TEST(Cp932Samples, TrailBytesAreTheOnesTheTestsNeed) {
  ASSERT_EQ(kHyo, "\x95\x5C");
  ASSERT_EQ(kSo, "\x83\x5C");
  ASSERT_EQ(kA, "\x83\x41");
}

struct TokenizeCase {
  std::string text;
  std::string delimiter;
  std::vector<std::string> tokens;
};

TEST(StringToken, TokenizeSplitsTrimsAndStepsOverDoubleByteCharacters) {
  const std::vector<TokenizeCase> cases = {
      {"Renderer.SetScreenMode,-1", ",", {"Renderer.SetScreenMode", "-1"}},
      {"a,b,", ",", {"a", "b", ""}},
      {"", ",", {""}},
      {" x ; y", ";", {"x", "y"}},
      {"\t a  b \r\n,\nc\r", ",", {"a  b", "c"}},
      {"a::b:::c", "::", {"a", "b", ":c"}},
      {"line one\\nline two", "\\n", {"line one", "line two"}},
      {"x", "", {"x"}},
      // The backslash inside a double-byte character never splits it.
      {kHyo + "\\" + kSo + "\\b", "\\", {kHyo, kSo, "b"}},
      {kHyo + kSo, "\\", {kHyo + kSo}},
      // A lead byte at the very end stays with its token.
      {"ab\x81", ",", {"ab\x81"}},
      {"a\tb\tc", "\t", {"a", "b", "c"}},
  };
  for (const TokenizeCase& c : cases) {
    StdUtils::CStringToken token;
    EXPECT_EQ(token.Tokenize(c.text.c_str(), c.delimiter.c_str()), c.tokens.size()) << c.text;
    EXPECT_EQ(token.m_Tokens, c.tokens) << c.text;
    EXPECT_EQ(token.m_Source, c.text);
    // The views split a block of their own the same way.
    StdUtils::CTokenViews views;
    char* block = static_cast<char*>(std::malloc(c.text.size() + 1));
    std::memcpy(block, c.text.c_str(), c.text.size() + 1);
    EXPECT_EQ(views.Adopt(block, c.text.size() + 1, c.delimiter.c_str()), c.tokens.size()) << c.text;
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), c.tokens) << c.text;
  }
}

TEST(TokenViews, TheTextEndsAtItsFirstNulOrItsSizeAndAdoptingAgainReplacesIt) {
  StdUtils::CTokenViews views;
  char* block = static_cast<char*>(std::malloc(12));
  std::memcpy(block, "a\nb\0c\nd\n\0\0\0", 12);
  EXPECT_EQ(views.Adopt(block, 12, "\n"), 2u);
  EXPECT_EQ(views.Get(1), "b");
  EXPECT_EQ(views.Get(2), "");
  EXPECT_EQ(views.GetString(0), "a");
  // No NUL among the bytes given: the size ends the text.
  block = static_cast<char*>(std::malloc(8));
  std::memcpy(block, "x\ny\nzzzz", 8);
  EXPECT_EQ(views.Adopt(block, 5, "\n"), 3u);
  EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), (std::vector<std::string>{"x", "y", "z"}));
  views.Clear();
  EXPECT_EQ(views.Count(), 0u);
  EXPECT_EQ(views.Adopt(nullptr, 4, "\n"), 0u);
}

// Texts of a few lines are split onto the stack first, longer ones
// straight into the list: every count around the change gives each line.
TEST(TokenViews, TextsOfManyLinesKeepEveryLineInOrder) {
  for (const size_t lines : {1, 63, 64, 65, 66, 200}) {
    std::string text;
    std::vector<std::string> expected;
    for (size_t i = 0; i < lines; ++i) {
      expected.push_back("line " + std::to_string(i));
      text += " " + expected.back() + "\r\n";
    }
    expected.emplace_back();  // after the last delimiter
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    StdUtils::CTokenViews views;
    EXPECT_EQ(views.Adopt(block, text.size() + 1, "\n"), expected.size()) << lines;
    EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), expected) << lines;
  }
}

// Long texts are split sixteen bytes at a time and their delimiters counted
// in runs of 255 such steps: delimiters at every place of a step, runs of
// them, spaces around them, texts just past a run's end, and a double-byte
// character late in the text (the character-by-character way) all give the
// pieces a byte-by-byte split gives.
TEST(TokenViews, LongTextsSplitAsByteByByte) {
  auto reference = [](const std::string& text) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        pieces.emplace_back();
      } else if (platform::os::IsCp932LeadByte(c) && i + 1 < text.size()) {
        pieces.back() += text.substr(i++, 2);
      } else {
        pieces.back() += text[i];
      }
    }
    for (std::string& p : pieces) StdUtils::Trim(p);
    return pieces;
  };
  uint32_t seed = 7;
  for (const size_t size : {15, 16, 17, 31, 33, 4079, 4080, 4081, 4096, 9000}) {
    for (const bool doubleByte : {false, true}) {
      std::string text;
      for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t r = (seed >> 16) % 8;
        text += r == 0 ? '\n' : r == 1 ? ' ' : r == 2 ? '\r' : static_cast<char>('a' + r);
      }
      // A lead byte whose trail byte is the delimiter's value: one character.
      if (doubleByte) text.replace(size - 9, 2, "\x81\n");
      char* block = static_cast<char*>(std::malloc(text.size() + 1));
      std::memcpy(block, text.c_str(), text.size() + 1);
      StdUtils::CTokenViews views;
      views.Adopt(block, text.size() + 1, "\n");
      EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), reference(text)) << size << doubleByte;
      StdUtils::CStringToken token;
      token.Tokenize(text.c_str(), "\n");
      EXPECT_EQ(token.m_Tokens, reference(text)) << size << doubleByte;
    }
  }
}

// A block MakeBlock made holds the text, its NUL and the views after them:
// adopted, it gives the lines that splitting the text itself gives, the
// views lie in the block, and nothing is read past its end. Texts end
// right at a step of sixteen bytes, with or without a line end, are empty,
// hold a NUL before their size, end in a lead byte, or hold a double-byte
// character whose trail byte is a line end's value before a line end.
TEST(TokenViews, AMadeBlockGivesTheLinesOfTheText) {
  const std::string sixteen = "0123456789abcde\n";
  const std::vector<std::string> texts = {
      "",
      "\n",
      "one",
      "one\n",
      "one\ntwo",
      " a \r\n\r\n b\t",
      sixteen,
      sixteen + sixteen,
      sixteen + "0123456789abcdef",
      std::string("ab\0cd\nef", 8),
      "tail\x81",
      "x\x81\ny\nz",
      sixteen + kA + "\n" + kHyo + "\n",
  };
  for (const std::string& text : texts) {
    char* plain = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(plain, text.data(), text.size());
    plain[text.size()] = 0;
    StdUtils::CTokenViews expected;
    expected.Adopt(plain, text.size(), "\n");

    size_t blockSize = 0;
    void* block = StdUtils::CTokenViews::MakeBlock(text.data(), text.size(), '\n', &blockSize);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<char*>(block)[text.size()], '\0');
    StdUtils::CTokenViews made;
    EXPECT_EQ(made.Adopt(block, text.size(), blockSize, "\n"), expected.Count()) << text;
    EXPECT_EQ(std::vector<std::string_view>(made.begin(), made.end()),
              std::vector<std::string_view>(expected.begin(), expected.end()))
        << text;
    const char* begin = static_cast<const char*>(block);
    EXPECT_GE(reinterpret_cast<const char*>(made.begin()), begin + text.size() + 1);
    EXPECT_EQ(reinterpret_cast<const char*>(made.end()), begin + blockSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(made.begin()) % alignof(std::string_view), 0u) << text;
    for (std::string_view line : made) {
      EXPECT_TRUE(line.empty() || (line.data() >= begin && line.data() + line.size() <= begin + text.size()));
    }
  }
}

// A made block adopted for another delimiter, or as a plain block (its
// size without the views), is split again as any other.
TEST(TokenViews, AMadeBlockForAnotherDelimiterIsSplitAgain) {
  const std::string text = "a,b\nc,d";
  size_t blockSize = 0;
  void* block = StdUtils::CTokenViews::MakeBlock(text.data(), text.size(), '\n', &blockSize);
  StdUtils::CTokenViews views;
  EXPECT_EQ(views.Adopt(block, text.size(), blockSize, ","), 3u);
  EXPECT_EQ(views.Get(1), "b\nc");
  block = StdUtils::CTokenViews::MakeBlock(text.data(), text.size(), '\n', &blockSize);
  EXPECT_EQ(views.Adopt(block, text.size(), text.size() + 1, "\n"), 2u);
  EXPECT_EQ(views.Get(1), "c,d");
}

TEST(StringToken, NullTextClearsTokensButKeepsTheSource) {
  StdUtils::CStringToken token;
  token.Tokenize("a,b", ",");
  EXPECT_EQ(token.Tokenize(nullptr, ","), 0u);
  EXPECT_EQ(token.Count(), 0u);
  EXPECT_EQ(token.m_Source, "a,b");
  token.AddToken("  kept as is ");
  EXPECT_EQ(token.m_Tokens, std::vector<std::string>{"  kept as is "});
}

TEST(StringToken, TypedGettersAndTheirOutOfRangeValues) {
  StdUtils::CStringToken t;
  t.Tokenize("12abc, -3, 2.5, true, TRUE, True, 0, 2", ",");
  struct Row {
    uint32_t index;
    int32_t asInt;
    bool asBool;
    bool asValueBool;
  };
  const Row rows[] = {
      {0, 12, true, true},   {1, -3, true, true},    {2, 2, true, true},    {3, 0, true, false},
      {4, 0, true, false},   {5, 0, false, false},   {6, 0, false, false},  {7, 2, true, true},
      {8, 0, false, false},  // out of range
  };
  for (const Row& r : rows) {
    int32_t i = -1;
    bool b = true;
    EXPECT_EQ(t.GetInt(i, r.index), r.asInt) << r.index;
    EXPECT_EQ(i, r.asInt);
    EXPECT_EQ(t.GetBool(b, r.index), r.asBool) << r.index;
    EXPECT_EQ(b, r.asBool);
    if (r.index < 8) {
      EXPECT_EQ(t.GetValueBool(r.index, !r.asValueBool), r.asValueBool) << r.index;
    }
  }
  float f = 1.0f;
  EXPECT_FLOAT_EQ(t.GetFloat(f, 2), 2.5f);
  EXPECT_FLOAT_EQ(t.GetFloat(f, 99), 0.0f);
  std::string s = "old";
  t.GetString(s, 99);
  EXPECT_EQ(s, "");
  EXPECT_EQ(t.GetString(1), "-3");
  EXPECT_EQ(t.GetString(uint32_t(-1)), "");
  EXPECT_STREQ(t.GetValue(2, "d"), "2.5");
}

TEST(StringToken, ReportingGettersGiveTheDefaultAndNameTheStatement) {
  kelvo_test::LogCapture log;
  StdUtils::CStringToken t;
  t.Tokenize("Renderer.SetScreenMode,-1", ",");
  EXPECT_EQ(t.GetValueInt(1, 0), -1);
  EXPECT_EQ(t.GetValueInt(2, 7), 7);
  EXPECT_FLOAT_EQ(t.GetValueFloat(5, 1.5f), 1.5f);
  EXPECT_TRUE(t.GetValueBool(3, true));
  const char* fallback = "fallback";
  EXPECT_EQ(t.GetValue(4, fallback), fallback);
  EXPECT_TRUE(log.HasReport("GetValueInt - Invalid ID", "Renderer.SetScreenMode,-1"));
  EXPECT_TRUE(log.HasReport("GetValueFloat - Invalid ID", "Renderer.SetScreenMode,-1"));
  EXPECT_TRUE(log.HasReport("GetValueBool - Invalid ID", "Renderer.SetScreenMode,-1"));
  EXPECT_TRUE(log.HasReport("GetValue - Invalid ID", "Renderer.SetScreenMode,-1"));
}

TEST(FieldReader, ReadsTrimmedFieldsUntilTheEnd) {
  struct Case {
    std::string text;
    char delimiter;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a,b", ',', {"a", "b"}},
      {"a,", ',', {"a", ""}},
      {"", ',', {""}},
      {" x , y ,\tz\r\n", ',', {"x", "y", "z"}},
      {kHyo + "\\x", '\\', {kHyo, "x"}},
  };
  for (const Case& c : cases) {
    FieldReader reader(c.text.c_str(), std::string::npos, c.delimiter);
    std::vector<std::string> got;
    std::string field;
    while (reader.ReadString(field)) got.push_back(field);
    EXPECT_EQ(got, c.fields) << c.text;
    EXPECT_TRUE(reader.end);
    EXPECT_FALSE(reader.ReadString(field));
  }
}

TEST(FieldReader, ReadIntAndTheGivenLength) {
  const char text[] = "10, -4,7,99";
  FieldReader reader(text, 8);  // "10, -4,7" only
  int32_t v = -1;
  EXPECT_TRUE(reader.ReadInt(v));
  EXPECT_EQ(v, 10);
  EXPECT_TRUE(reader.ReadInt(v));
  EXPECT_EQ(v, -4);
  EXPECT_TRUE(reader.ReadInt(v));
  EXPECT_EQ(v, 7);
  EXPECT_FALSE(reader.ReadInt(v));
  EXPECT_EQ(v, 0);
}

TEST(StringReader, HandsOutCharactersAndStopsAtTheEnd) {
  StdUtils::CStringReader r;
  EXPECT_EQ(r.ReadChar(), 0u);  // no text yet
  const std::string text = "a" + kA + " b";
  ASSERT_EQ(r.SetText(text.c_str()), 0);
  EXPECT_EQ(r.ReadChar(), uint32_t('a'));
  EXPECT_EQ(r.ReadChar(), 0x8341u);
  std::string rest;
  r.GetRest(rest);
  EXPECT_EQ(rest, " b");
  EXPECT_EQ(r.ReadChar(), uint32_t(' '));
  EXPECT_EQ(r.ReadChar(), uint32_t('b'));
  EXPECT_FALSE(r.IsEnd());
  EXPECT_EQ(r.ReadChar(), 0u);
  EXPECT_TRUE(r.IsEnd());
  EXPECT_EQ(r.ReadChar(), 0u);
  r.Rewind();
  EXPECT_FALSE(r.IsEnd());
  EXPECT_EQ(r.ReadChar(), uint32_t('a'));

  EXPECT_EQ(r.SetText(""), 1);
  EXPECT_EQ(r.SetText(nullptr), 1);
  EXPECT_EQ(r.ReadChar(), 0x8341u);  // unchanged by the refused texts
}

TEST(StringReader, StartAndEndLimitsCountCharacters) {
  StdUtils::CStringReader r;
  const std::string text = kA + kHyo + "xy";  // four characters
  r.SetText(text.c_str());

  EXPECT_EQ(r.SetEnd(0), 0);
  EXPECT_EQ(r.ReadChar(), 0x8341u);
  EXPECT_EQ(r.ReadChar(), 0u);  // exactly one character
  EXPECT_FALSE(r.IsEnd());

  EXPECT_EQ(r.SetEnd(4), 1);  // beyond the text: the limit stays
  r.Rewind();
  EXPECT_EQ(r.ReadChar(), 0x8341u);
  EXPECT_EQ(r.ReadChar(), 0u);
  EXPECT_EQ(r.SetEnd(-1), 1);

  EXPECT_EQ(r.SetStart(1), 0);
  EXPECT_EQ(r.ReadChar(), 0x955Cu);
  EXPECT_EQ(r.SetStart(4), 1);  // unchanged, rewound
  EXPECT_EQ(r.ReadChar(), 0x955Cu);
  EXPECT_EQ(r.SetEnd(2), 0);
  EXPECT_EQ(r.ReadChar(), uint32_t('x'));
  EXPECT_EQ(r.ReadChar(), 0u);
  EXPECT_EQ(r.SetStart(-1), 1);
  EXPECT_EQ(r.ReadChar(), 0x8341u);
}

TEST(StringFunctions, TrimAndReplaceAll) {
  struct TrimCase {
    std::string in, out;
  };
  const TrimCase trims[] = {{"  a b \t", "a b"}, {" \r\n\t ", ""}, {"", ""}, {"x", "x"}, {"\va\v", "\va\v"}};
  for (const TrimCase& c : trims) {
    std::string s = c.in;
    StdUtils::Trim(s);
    EXPECT_EQ(s, c.out) << c.in;
    std::vector<char> buf(c.in.begin(), c.in.end());
    buf.push_back('\0');
    StdUtils::Trim(buf.data());
    EXPECT_STREQ(buf.data(), c.out.c_str());
  }

  struct ReplaceCase {
    std::string text, find, with, out;
  };
  const ReplaceCase replaces[] = {
      {"aaaa", "aa", "a", "aa"},
      {"x", "x", "xx", "xx"},
      {"a.b.c", ".", "", "abc"},
      {"abc", "", "z", "abc"},
      {"none", "q", "z", "none"},
  };
  for (const ReplaceCase& c : replaces) {
    std::string s = c.text;
    StdUtils::ReplaceAll(s, c.find.c_str(), c.with.c_str());
    EXPECT_EQ(s, c.out) << c.text;
  }
  std::string n = "frame %n of %n";
  StdUtils::ReplaceAll(n, "%n", -12);
  EXPECT_EQ(n, "frame -12 of -12");
}

}  // namespace
