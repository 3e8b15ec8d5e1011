/*
 * Checks two helpers for CP932 console text, one that splits at a delimiter and trims each piece
 * and one that cuts to a byte limit, both treating a double-byte character as one unit.
 */
#include "core/ConsoleText.h"

#include <gtest/gtest.h>

namespace {

using Texts = std::vector<std::string>;

// Adjacent and trailing delimiters yield empty pieces, and an empty text yields one empty piece.
TEST(ConsoleText, SplitsLikeTheTokenizer) {
  struct Case {
    std::string text, delimiter;
    Texts pieces;
  } cases[] = {
      {"a,b,", ",", {"a", "b", ""}},
      {"", ";", {""}},
      {" x ; y", ";", {"x", "y"}},
      {"/system  Name", " ", {"/system", "", "Name"}},
      {"\tin ner\r\n", ";", {"in ner"}},
      {"a\\n\\nb", "\\n", {"a", "", "b"}},
      // The trail byte of a double-byte character is never a delimiter.
      {"\x83\x5C" "a\\b", "\\", {"\x83\x5C" "a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitConsoleText(c.text, c.delimiter), c.pieces) << c.text;
}

// At limit 2, "a\x83\x5C" gives "a", since keeping the second byte would leave half a character;
// at limit 3 everything fits.
TEST(ConsoleText, CutsOnlyAtCharacterBoundaries) {
  struct Case {
    std::string text;
    size_t limit;
    std::string cut;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"a\x83\x5C", 2, "a"},
      {"a\x83\x5C", 3, "a\x83\x5C"},
      {"\x83\x5C\x83\x5C", 3, "\x83\x5C"},
      {"abc", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CutConsoleText(c.text, c.limit), c.cut) << c.text << " / " << c.limit;
}

}  // namespace
