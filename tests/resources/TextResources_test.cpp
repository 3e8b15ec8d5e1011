/*
 * These tests cover three kinds of text resource: a string table searched by key, a scenario read
 * line by line through a cursor, and a plain text held as a list of lines. Files are written loose
 * below the temporary folder or packed into an archive, then loaded by a path without extension.
 * The kinds differ in what a second Load does: the table merges, the scenario appends and the
 * plain text still holds one copy. They also differ in what Unload leaves behind and in what Load
 * returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/PlainText.h"
#include "resources/Scenario.h"
#include "resources/StringResource.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::LogCapture;
using kelvo_test::ResourceGameFolder;
using kelvo_test::Sjis;

// The framework builds a new fixture for each test, so every test starts with an empty folder and
// an archive registry of its own.
class TextResources : public ::testing::Test {
 protected:
  void Write(const std::string& relative, const std::string& text) {
    folder_.Write("resource/kelvo/" + relative, text);
  }
  ResourceGameFolder folder_;
};

TEST_F(TextResources, StringTableLinesReadKeyEnglishJapanese) {
  // "ソ" and "表" both end in the byte of a backslash.
  const std::string text = "Title,Login," + Sjis("ログイン") + "\r\n" +
                           "Label.EnglishOnly,English only\n"
                           "KeyOnly\n"
                           "Dup,old," +
                           Sjis("古い") + "\n" +
                           "Extra,a,b,c,d\n"
                           "  Spaced , two words ,  " +
                           Sjis("表示") + "  \n" + Sjis("ソフト") + ",Soft," + Sjis("ソフト") + "\n" +
                           "\n"
                           "Dup,new," +
                           Sjis("新しい");
  // The text mixes CR LF and LF and stops without a line end, so the last Dup line is found only
  // if the end of the file closes a line too.
  Write("string/ui.txt", text);
  CStringResource table;
  // With a null root the file is still found below resource/kelvo.
  table.SetPath("string\\ui", nullptr);
  ASSERT_EQ(table.Load(), 1);

  struct Case {
    std::string key;
    std::string first;   // Japanese
    std::string second;  // English
  };
  // The file has English before Japanese, the pair has them the other way round. "Extra,a,b,c,d"
  // gives second "a" and first "b", and the rest is dropped. For a repeated key the later line
  // wins in both fields.
  const std::vector<Case> cases = {
      {"Title", Sjis("ログイン"), "Login"},
      {"Label.EnglishOnly", "", "English only"},
      {"KeyOnly", "", ""},
      {"Dup", Sjis("新しい"), "new"},
      {"Extra", "b", "a"},
      {"Spaced", Sjis("表示"), "two words"},
      {Sjis("ソフト"), Sjis("ソフト"), "Soft"},
      {"", "", ""},  // the empty line is an entry under the empty key
  };
  for (const Case& c : cases) {
    const TextPair* pair = table.Find(c.key);
    ASSERT_NE(pair, nullptr) << c.key;
    EXPECT_EQ(pair->first, c.first) << c.key;
    EXPECT_EQ(pair->second, c.second) << c.key;
  }
  // Nine lines give eight entries, as Dup counts once.
  EXPECT_EQ(table.GetCount(), cases.size());
}

TEST_F(TextResources, StringTableLoadsAddToTheTable) {
  Write("string/ui.txt", "Keep,kept\nTitle,Login\n");
  CStringResource table;
  table.SetPath("string\\ui", nullptr);
  ASSERT_EQ(table.Load(), 1);
  Write("string/ui.txt", "Title,Sign in\n");
  ASSERT_EQ(table.Load(), 1);
  EXPECT_EQ(table.Find("Title")->second, "Sign in");
  // Keep is no longer in the file, yet it stays until Unload empties the table.
  EXPECT_EQ(table.Find("Keep")->second, "kept");
  table.Unload();
  EXPECT_EQ(table.GetCount(), 0u);

  CStringResource missing;
  missing.SetPath("string\\none", nullptr);
  EXPECT_EQ(missing.Load(), 0);
}

TEST_F(TextResources, ScenarioLinesAreReadOneAfterAnother) {
  const std::string third = Sjis("三行目です");
  // The blank and the CR at the end of the first line are cut off, the empty line counts as a
  // line, and the last one needs no line end.
  Write("scenario/s.txt", "first line \r\n\n" + third);
  CScenario s;
  s.SetPath("scenario\\s", nullptr);
  ASSERT_EQ(s.Load(), 1);
  EXPECT_EQ(s.GetLines(), (std::vector<std::string>{"first line", "", third}));

  std::string line = "unchanged";
  std::vector<std::string> read;
  while (s.GetNextLine(line)) read.push_back(line);
  EXPECT_EQ(read, s.GetLines());
  // The call that finds no more lines returns false and leaves its argument alone, so the last
  // line read is still there.
  EXPECT_EQ(line, third);
  EXPECT_FALSE(s.GetNextLine(line));
  s.Rewind();
  ASSERT_TRUE(s.GetNextLine(line));
  EXPECT_EQ(line, "first line");

  // Unloading keeps the cursor; loading again without unloading repeats the lines.
  s.Unload();
  // One line was read since Rewind, so the cursor is 1; with the lines gone, the next read fails
  // all the same.
  EXPECT_EQ(s.GetCursor(), 1);
  EXPECT_FALSE(s.GetNextLine(line));
  ASSERT_EQ(s.Load(), 1);
  ASSERT_EQ(s.Load(), 1);
  // Two loads of three lines each make six.
  EXPECT_EQ(s.GetLines().size(), 6u);

  LogCapture log;
  CScenario missing;
  missing.SetPath("scenario\\none", nullptr);
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_FALSE(missing.GetNextLine(line));
  EXPECT_TRUE(log.HasReport("CScenario::Load - Cannot Open", "scenario\\none"));
  Write("scenario/empty.txt", "");
  CScenario empty;
  empty.SetPath("scenario\\empty", nullptr);
  // An empty file fails with 0 like a missing one; only the report tells them apart.
  EXPECT_EQ(empty.Load(), 0);
  EXPECT_TRUE(log.HasReport("CScenario::Load - Empty Scenario, No Lines", "scenario\\empty"));
  EXPECT_FALSE(log.HasReportStartingWith("CScenario::Load - Empty Scenario, No Lines\tscenario\\s"));
}

TEST_F(TextResources, PackedTextsEndWhereTheirEntryEnds) {
  ArchiveWriter archive;
  // The entry has no line end after "two", so reading past its size would show up as extra text in
  // the last line.
  archive.Add("scenario\\packed.txt", "one\ntwo", true, true);
  ASSERT_TRUE(folder_.WriteArchive("resource/kelvo.nga", archive));
  // The archive has to be opened in the folder's own registry, the one the resource hooks point
  // at, before a load can find the entry.
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("resource\\kelvo.nga").c_str()), nullptr);
  CScenario s;
  s.SetPath("scenario\\packed", nullptr);
  ASSERT_EQ(s.Load(), 1);
  EXPECT_EQ(s.GetLines(), (std::vector<std::string>{"one", "two"}));
}

// Packed plain texts of every form give the lines a loose one gives: small
// compressed ones share their block with their lines, the others not.
TEST_F(TextResources, PackedPlainTextsGiveTheLinesOfLooseOnes) {
  const std::string beta = Sjis("ベータ");
  const std::string large(20000, 'x');
  struct Case {
    const char* name;
    std::string text;
    bool compressed, scrambled;
  };
  const Case cases[] = {
      {"small", " alpha \n" + beta + "\r\ngamma", true, false},
      {"both", "one\ntwo\n", true, true},
      {"stored", "one\n\nthree", false, false},
      {"empty", "", true, false},
      {"large", large + "\n" + large, true, false},
  };
  ArchiveWriter archive;
  for (const Case& c : cases) {
    archive.Add(std::string("plaintext\\") + c.name + ".txt", c.text, c.compressed, c.scrambled);
    // The loose copy has a name the archive lacks, so the two loads cannot be served from the same
    // source.
    Write(std::string("plaintext/") + c.name + "_loose.txt", c.text);
  }
  ASSERT_TRUE(folder_.WriteArchive("resource/kelvo.nga", archive));
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("resource\\kelvo.nga").c_str()), nullptr);
  for (const Case& c : cases) {
    CPlainText packed, loose;
    packed.SetPath((std::string("plaintext\\") + c.name).c_str(), nullptr);
    loose.SetPath((std::string("plaintext\\") + c.name + "_loose").c_str(), nullptr);
    packed.Load();
    loose.Load();
    // Guards the comparison, since two empty lists would be equal; even the empty text must give a
    // line.
    ASSERT_GT(loose.GetLines().Count(), 0u) << c.name;
    EXPECT_EQ(std::vector<std::string_view>(packed.GetLines().begin(), packed.GetLines().end()),
              std::vector<std::string_view>(loose.GetLines().begin(), loose.GetLines().end()))
        << c.name;
  }
}

TEST_F(TextResources, PlainTextHoldsOneCopyOfItsLines) {
  const std::string beta = Sjis("ベータ");
  Write("plaintext/p.txt", " alpha \n" + beta + "\r\ngamma");
  CPlainText p;
  p.SetPath("plaintext\\p", nullptr);
  // Load returns 0 here although the lines were read, unlike the other two kinds, so success has
  // to be judged by the lines.
  EXPECT_EQ(p.Load(), 0);
  EXPECT_EQ(p.Load(), 0);
  EXPECT_EQ(std::vector<std::string_view>(p.GetLines().begin(), p.GetLines().end()),
            (std::vector<std::string_view>{"alpha", beta, "gamma"}));
  // Unload leaves the lines in place, whereas the table and the scenario lose theirs.
  p.Unload();
  EXPECT_EQ(p.GetLines().Count(), 3u);
}

}  // namespace
