#include "core/AutoComplete.h"

#include <gtest/gtest.h>

#include "foundation/StdUtils.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;

std::string Completed(const CAutoComplete& words, const char* prefix, int& index) {
  const char* w = words.Complete(prefix, index);
  return w ? w : "(null)";
}

TEST(AutoComplete, CompletesToTheFirstWordAddedThatBeginsWithThePrefix) {
  CAutoComplete words;
  words.LoadWords("Renderer.SetScreenMode\nRenderer.SetScreenSize\nRenderer.Reset\nGC.Setup\n");
  struct Case {
    const char* prefix;
    int index;
    const char* word;
    int indexAfter;
  } cases[] = {
      {"Renderer.SetScreen", 0, "Renderer.SetScreenMode", 1},  // two share 18 bytes: the first wins
      {"Renderer.SetScreenMode", 0, "Renderer.SetScreenMode", 1},  // a whole word completes to itself
      {"Renderer.SetScreen", 1, "Renderer.SetScreenSize", 2},  // from the index on
      {"Renderer.SetScreen", 2, "(null)", 2},                  // no wrap to the start, index kept
      {"Renderer.SetScreen", 3, "Renderer.SetScreenMode", 1},  // an index past the bucket starts over
      {"Renderer.SetScreen", -4, "Renderer.SetScreenMode", 1},
      {"Renderer.SetScreenModeX", 0, "(null)", 0},  // a word shorter than the prefix never matches
      {"renderer", 0, "(null)", 0},                 // exact bytes
      {"G", 0, "GC.Setup", 1},
      {"X", 0, "(null)", 0},  // no bucket
      {"", 0, "(null)", 0},
  };
  for (const Case& c : cases) {
    int index = c.index;
    EXPECT_EQ(Completed(words, c.prefix, index), c.word) << c.prefix << " from " << c.index;
    EXPECT_EQ(index, c.indexAfter) << c.prefix << " from " << c.index;
  }
  int index = 0;
  EXPECT_EQ(words.Complete(nullptr, index), nullptr);
}

TEST(AutoComplete, WordFilesAreTrimmedLinesAndRepeatsAreKept) {
  CAutoComplete words;
  words.LoadWords(" Leading\r\n\r\n\t\nTrailing \r\nLeading");
  words.LoadWords(nullptr);
  words.AddWord("");
  words.AddWord(nullptr);
  int index = 0;
  EXPECT_EQ(Completed(words, "Lead", index), "Leading");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Completed(words, "Lead", index), "Leading") << "the second copy";
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Completed(words, " ", index = 0), "(null)");
  EXPECT_EQ(Completed(words, "Trailing", index = 0), "Trailing");
}

TEST(AutoComplete, ReadsWordFilesFromTheProgramFolder) {
  struct Case {
    const char* name;
    bool folder;  // a folder stands where the file should be
    std::string content;
    const char* present;  // a word the list holds afterwards, or null
    const char* absent;   // a word it does not hold
    const char* logged;   // null: nothing is logged
  } cases[] = {
      {"plain", false, "System.Exit\nSystem.SetWindowText\n", "System.SetWindowText", "Other", nullptr},
      {"missing", false, "", nullptr, "System", nullptr},
      {"unreadable", true, "", nullptr, "System", "CAutoComplete::LoadWords - Cannot Read File"},
      {"NUL byte", false, std::string("Before\n\0After\n", 14), "Before", "After",
       "CAutoComplete::LoadWords - NUL Byte in File, Rest Ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempGameFolder game;
    CStdUtils log;
    log.SetEnabled(true);
    if (c.folder) {
      game.Write("setting/autocomplete.txt/x", "");
    } else if (!c.content.empty()) {
      game.Write("setting/autocomplete.txt", c.content);
    }
    CAutoComplete words;
    LoadWordFile(words, "setting\\autocomplete.txt");
    int index = 0;
    if (c.present) {
      EXPECT_EQ(Completed(words, c.present, index), c.present);
    }
    EXPECT_EQ(Completed(words, c.absent, index = 0), "(null)");
    std::string logText = game.Read("kelvolog.html");
    if (c.logged) {
      EXPECT_NE(logText.find(c.logged), std::string::npos);
    } else {
      EXPECT_EQ(logText.find("CAutoComplete"), std::string::npos);
    }
  }
}

}  // namespace
