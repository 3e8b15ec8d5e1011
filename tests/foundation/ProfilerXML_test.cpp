/*
 * Checks how CProfilerXML parses a block of UTF-8 XML and answers lookups by a path of element
 * names joined with tabs, starting at the root. GetString and GetStrings return 0 when the path
 * leads to a result and 1 when it does not; the value getters then hand out the caller's default.
 * Text comes back in code page 932. The fixture tests share one well-formed document, while the
 * others parse their own broken, cut off, very deep or very long texts.
 */
#include "foundation/ProfilerXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Cp932.h"
#include "tests/support/LogCapture.h"

namespace {

// Nested, Commented and List have no white space between their tags. Their first child is
// therefore exactly the element or comment that the cases rely on, and not a text node made of
// blanks.
const std::string kUnit =
    "\xEF\xBB\xBF"  // UTF-8 signature
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<KelvoObject>\r\n"
    "  <Ability>\r\n"
    "    <HPMax>120</HPMax>\r\n"
    "    <Speed>1.25</Speed>\r\n"
    "    <Odd>12abc</Odd>\r\n"
    "    <Empty></Empty>\r\n"
    "    <Commented><!-- note -->7</Commented>\r\n"
    "    <Nested><Inner>3</Inner></Nested>\r\n"
    "  </Ability>\r\n"
    "  <Name>体力の多い兵士</Name>\r\n"
    "  <Twin>first</Twin>\r\n"
    "  <Twin>second</Twin>\r\n"
    "  <List><A/>text<!--c--><B>x</B></List>\r\n"
    "</KelvoObject>\r\n";

class ProfilerXMLTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts from a freshly parsed
  // tree.
  void SetUp() override { xml.Parse(kUnit.data(), kUnit.size()); }
  CProfilerXML xml;
};

TEST_F(ProfilerXMLTest, GetStringFollowsTheFirstElementOfEachName) {
  struct Case {
    const char* path;
    int result;
    std::string value;
  };
  const Case cases[] = {
      {"KelvoObject\tAbility\tHPMax", 0, "120"},
      {" KelvoObject \t Ability\t HPMax ", 0, "120"},  // names are trimmed
      {"KelvoObject\tTwin", 0, "first"},
      {"KelvoObject\tAbility\tNested\tInner", 0, "3"},
      {"KelvoObject\tAbility\tNested", 1, "dflt"},     // first child is an element
      {"KelvoObject\tAbility\tCommented", 1, "dflt"},  // first child is a comment
      {"KelvoObject\tAbility\tEmpty", 1, "dflt"},
      {"KelvoObject\tAbility\thpmax", 1, "dflt"},  // names keep their case
      {"Ability\tHPMax", 1, "dflt"},               // the root comes first
      {"KelvoObject\tAbility\tHPMax\tMore", 1, "dflt"},
      {"", 1, "dflt"},
  };
  for (const Case& c : cases) {
    // The old text shows that a failed lookup overwrites the output with the default instead of
    // leaving it alone.
    std::string out = "old";
    EXPECT_EQ(xml.GetString(c.path, out, "dflt"), c.result) << c.path;
    EXPECT_EQ(out, c.value) << c.path;
  }
  std::string out = "old";
  // A null default is allowed and clears the output.
  EXPECT_EQ(xml.GetString("KelvoObject\tNope", out, nullptr), 1);
  EXPECT_EQ(out, "");
}

TEST_F(ProfilerXMLTest, JapaneseTextComesBackInCodePage932) {
  std::string out;
  ASSERT_EQ(xml.GetString("KelvoObject\tName", out, nullptr), 0);
  EXPECT_EQ(out, platform::os::Utf8ToCp932("体力の多い兵士"));
  // Seven characters of two bytes each make 14; in UTF-8 they take three bytes each, 21 in all.
  EXPECT_EQ(out.size(), 14u);
}

TEST_F(ProfilerXMLTest, NumbersAndTheirDefaults) {
  int i = 0;
  EXPECT_EQ(xml.GetInt("KelvoObject\tAbility\tHPMax", i, -1), 0);
  EXPECT_EQ(i, 120);
  // A number is read from the leading digits, so "12abc" gives 12 and not the default.
  xml.GetInt("KelvoObject\tAbility\tOdd", i, -1);
  EXPECT_EQ(i, 12);
  xml.GetInt("KelvoObject\tAbility\tMissing", i, -1);
  EXPECT_EQ(i, -1);
  xml.GetInt("KelvoObject\tAbility\tCommented", i, -2);
  EXPECT_EQ(i, -2);
  float f = 0;
  xml.GetFloat("KelvoObject\tAbility\tSpeed", f, -1);
  EXPECT_FLOAT_EQ(f, 1.25f);
  // An empty element counts as having no value, so the default is used and not 0.
  xml.GetFloat("KelvoObject\tAbility\tEmpty", f, 9.5f);
  EXPECT_FLOAT_EQ(f, 9.5f);
}

TEST_F(ProfilerXMLTest, GetStringsListsEveryChildNode) {
  std::vector<std::string> out{"kept"};
  EXPECT_EQ(xml.GetStrings("KelvoObject\tList", out), 0);
  // New names go after the entry already there. An element gives its name, while text and comments
  // give their content, and only direct children count, so the "x" inside B is not listed.
  EXPECT_EQ(out, (std::vector<std::string>{"kept", "A", "text", "c", "B"}));
  std::vector<std::string> none;
  // An element without children is still found, which gives 0 and adds nothing. A path that leads
  // nowhere gives 1.
  EXPECT_EQ(xml.GetStrings("KelvoObject\tAbility\tEmpty", none), 0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(xml.GetStrings("KelvoObject\tMissing", none), 1);
}

TEST(ProfilerXML, BrokenDocumentKeepsWhatWasParsedAndReports) {
  kelvo_test::LogCapture log;
  CProfilerXML xml;
  const std::string text = "<Root><A>1</A><B>2</B";
  // The return value is 0 even for a broken document, so the log report is what reveals the error.
  // A was closed before the break and can still be read.
  EXPECT_EQ(xml.Parse(text.data(), text.size()), 0);
  EXPECT_TRUE(log.HasReportStartingWith("CProfilerXML::Parse - Parse Error\t"));
  std::string out;
  xml.GetString("Root\tA", out, "none");
  EXPECT_EQ(out, "1");

  CProfilerXML empty;
  // The null has to be noticed before the length of 10 is used. Like the empty text, it leaves a
  // tree in which nothing is found.
  EXPECT_EQ(empty.Parse(nullptr, 10), 0);
  EXPECT_EQ(empty.Parse("", 0), 0);
  EXPECT_EQ(empty.GetString("Root", out, "d"), 1);
}

TEST(ProfilerXML, ParseStopsAtTheGivenLength) {
  CProfilerXML xml;
  const std::string text = "<R><V>5</V></R><X>junk";
  // The first 15 bytes are exactly "<R><V>5</V></R>". The unclosed X after them must not be looked
  // at.
  xml.Parse(text.data(), 15);
  int v = 0;
  xml.GetInt("R\tV", v, -1);
  EXPECT_EQ(v, 5);
}

// Wraps the text in the given number of elements: a depth of 2 gives "<a><a>deep</a></a>".
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  s += "deep";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// Builds the path to the innermost of these elements, for example three names joined by two tabs
// for a depth of 3.
std::string PathOf(int depth) {
  std::string p = "a";
  for (int i = 1; i < depth; ++i) p += "\ta";
  return p;
}

TEST(ProfilerXML, NestingIsBoundedWithoutExhaustingTheStack) {
  kelvo_test::LogCapture log;
  {
    CProfilerXML xml;
    // The limit itself is still allowed, and one level more is refused in the loop below.
    const std::string ok = Nested(CProfilerXML::kMaxDepth);
    xml.Parse(ok.data(), ok.size());
    std::string out;
    EXPECT_EQ(xml.GetString(PathOf(CProfilerXML::kMaxDepth).c_str(), out, nullptr), 0);
    EXPECT_EQ(out, "deep");
  }
  for (int depth : {CProfilerXML::kMaxDepth + 1, 5000, 200000}) {
    CProfilerXML xml;
    const std::string text = Nested(depth);
    xml.Parse(text.data(), text.size());
    std::string out;
    EXPECT_EQ(xml.GetString("a", out, nullptr), 1) << depth;
  }
  EXPECT_TRUE(log.HasReportStartingWith("CProfilerXML::Parse - Nested Too Deep\t"));
  {
    // Unclosed starts nest too.
    CProfilerXML xml;
    std::string text;
    // The quoted ">" belongs to the attribute, so anything that looks for the end of a tag has to
    // respect quotes. The check is simply that Parse returns.
    for (int i = 0; i < 300000; ++i) text += "<b x='>'>";
    xml.Parse(text.data(), text.size());
  }
}

TEST(ProfilerXML, ManyShallowElementsParse) {
  std::string text = "<Root>";
  // The limit is on depth and not on the number of elements. A depth count that was not lowered at
  // each end tag would climb to 20000 here.
  for (int i = 0; i < 20000; ++i) text += "<Item>" + std::to_string(i) + "</Item>";
  text += "<Last>end</Last></Root>";
  CProfilerXML xml;
  xml.Parse(text.data(), text.size());
  std::string out;
  EXPECT_EQ(xml.GetString("Root\tLast", out, nullptr), 0);
  EXPECT_EQ(out, "end");
}

}  // namespace
