#include "foundation/XmlPreparer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <random>
#include <string>

namespace {

// How deep elements nest in what the parser made of the text.
int ParsedDepth(const TiXmlNode* node) {
  int deepest = 0;
  for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling()) {
    if (c->Type() == TiXmlNode::TINYXML_ELEMENT) deepest = std::max(deepest, 1 + ParsedDepth(c));
  }
  return deepest;
}

int Prepare(const std::string& text, std::string* out = nullptr) {
  std::string prepared;
  const int depth = PrepareXmlForParser(text.data(), text.size(), prepared);
  if (out) *out = prepared;
  return depth;
}

TEST(XmlPreparer, FollowsPlainDocumentsExactly) {
  struct Case {
    std::string text;
    int depth;
  };
  const Case cases[] = {
      {"", 0},
      {"<a/>", 1},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a><b>1</b><c x='2'/></a>", 2},
      {"<a><b><c/></b></a><d/>", 3},
      {"<a b=\"x>y\" c='</a>'><d/></a>", 2},          // markup inside quoted values
      {"<a><!-- <b><c><d> --><e/></a>", 2},           // comments hold no elements
      {"<a><![CDATA[<b><c>]]></a>", 1},
      {"<!DOCTYPE a><a><b/></a>", 2},
      {"<a><b></b ></a >", 2},
      {"</x><a/>", 1},                                 // an end tag outside any element
  };
  for (const Case& c : cases) EXPECT_EQ(Prepare(c.text), c.depth) << c.text;
}

TEST(XmlPreparer, AssumesTheWorstWhereItCannotFollow) {
  struct Case {
    std::string text;
    int atLeast;
  };
  const Case cases[] = {
      {"<a b=c><x><y><z>", 4},                  // unquoted value
      {"<a b=\"1\"c=\"2\"><x><y>", 3},           // attributes without space
      {"<a></b><x><y><z>", 4},                  // a wrong end tag
      {"<?xml a\"b version=\"x>y\" ?><p><q>", 2}, // a declaration it cannot read
      {"<a / ><b><c>", 3},
  };
  for (const Case& c : cases) EXPECT_GE(Prepare(c.text), c.atLeast) << c.text;
}

TEST(XmlPreparer, NormalisesLineBreaksAndLargeReferences) {
  std::string out;
  Prepare("\xEF\xBB\xBF<a>x\r\ny\rz&#x3042;&#12354;&#65;&amp;</a>\0tail", &out);
  EXPECT_EQ(out, "<a>x\ny\nz\xE3\x81\x82\xE3\x81\x82&#65;&amp;</a>");
  Prepare("<a><![CDATA[&#x3042;]]><!-- &#x3042; --></a>", &out);
  EXPECT_EQ(out, "<a><![CDATA[&#x3042;]]><!-- &#x3042; --></a>");
}

// The parser must never nest deeper than the bound, whatever the text: a
// stream of random pieces of markup, checked against the parser itself.
TEST(XmlPreparer, BoundHoldsForTheParserOnRandomMarkup) {
  const char* pieces[] = {"<a>", "</a>", "<b x='>'>", "</b>", "<c/>", "<!--", "-->", "<![CDATA[", "]]>",
                          "<?xml version='1'?>", "<?xml a\"b v=\"", "<!x>", "<", ">", "/>", "/", "'", "\"",
                          "=", " ", "\n", "text", "&#x3042;", "&#x", ";", "<d e=\"", "</", "a", "<_", "\xE3"};
  const int count = static_cast<int>(sizeof pieces / sizeof pieces[0]);
  std::mt19937 r(11);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(r() % 60);
    for (int k = 0; k < length; ++k) text += pieces[r() % count];
    std::string prepared;
    const int bound = PrepareXmlForParser(text.data(), text.size(), prepared);
    TiXmlDocument doc;
    doc.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    ASSERT_LE(ParsedDepth(&doc), bound) << ::testing::PrintToString(text);
  }
}

}  // namespace
