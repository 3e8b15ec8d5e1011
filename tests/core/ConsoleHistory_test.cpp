/*
 * Checks the console history both as a list with a cursor and as a file of "index,text" lines.
 * Loading puts the cursor just past the newest line, Prev and Next step it and return an empty
 * string when they run off an end, and Add changes the list but not the cursor. The file is
 * written by an Add that asks for it and again when the object is destroyed, so some tests close
 * an inner scope before they read the result.
 */
#include "core/ConsoleHistory.h"

#include <gtest/gtest.h>

#include "foundation/StdUtils.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;
using Lines = std::vector<std::string>;

const char* kFile = "setting/profile/CConsoleHistory.txt";

// A game folder with the profile folder and a log object writing reports.
struct HistoryTest : ::testing::Test {
  TempGameFolder dir;
  CStdUtils log;
  void SetUp() override {
    dir.Write("setting/profile/.keep", "");
    log.SetEnabled(true);
  }
  std::string Log() const { return dir.Read("kelvolog.html"); }
};

// The second A replaces the first, leaving {B, A}. From 2 the cursor goes to 1 (A), 0 (B) and -1,
// where further Prev calls hold it, so a single Next is enough to reach index 0 again.
TEST_F(HistoryTest, AnEqualLineMovesToTheNewestPlaceAndUpWalksBackToTheOldest) {
  CConsoleHistory h;
  for (const char* l : {"A", "B", "A"}) h.Add(l, false);
  EXPECT_EQ(h.Lines(), (Lines{"B", "A"}));
  h.ResetCursor();
  EXPECT_EQ(h.Prev(), "A");
  EXPECT_EQ(h.Prev(), "B");
  EXPECT_EQ(h.Prev(), "");
  EXPECT_EQ(h.Cursor(), -1);
  EXPECT_EQ(h.Prev(), "");
  EXPECT_EQ(h.Cursor(), -1);
  EXPECT_EQ(h.Next(), "B");
}

TEST_F(HistoryTest, DownPastTheNewestLineParksTheCursorThere) {
  CConsoleHistory h;
  EXPECT_EQ(h.Prev(), "") << "no history";
  EXPECT_EQ(h.Next(), "");
  h.Add("one", false);
  h.Add("two", false);
  h.ResetCursor();
  EXPECT_EQ(h.Prev(), "two");
  EXPECT_EQ(h.Next(), "");
  EXPECT_EQ(h.Cursor(), 2);
  EXPECT_EQ(h.Next(), "");
  EXPECT_EQ(h.Cursor(), 2);
  EXPECT_EQ(h.Prev(), "two");
}

TEST_F(HistoryTest, AddDoesNotMoveTheCursor) {
  CConsoleHistory h;
  h.Add("a", false);
  h.Add("b", false);
  h.ResetCursor();
  EXPECT_EQ(h.Prev(), "b");
  h.Add("c", false);
  // The cursor still points at b in {a, b, c}, so the next Prev goes to index 0 and gives a, not
  // the line just added.
  EXPECT_EQ(h.Cursor(), 1);
  EXPECT_EQ(h.Prev(), "a");
}

TEST_F(HistoryTest, KeepsTheNewest32AndWritesThemOldestFirstOnEverySavedAdd) {
  {
    CConsoleHistory h;
    for (int i = 1; i <= 33; ++i) h.Add("line" + std::to_string(i), true);
    ASSERT_EQ(h.Lines().size(), 32u);
    EXPECT_EQ(h.Lines().front(), "line2");
    // Written already, before the object goes.
    std::string file = dir.Read(kFile);
    EXPECT_NE(file.find("0,line2\r\n"), std::string::npos);
    EXPECT_NE(file.find("31,line33\r\n"), std::string::npos);
    EXPECT_EQ(file.find("32,"), std::string::npos);
    // The \r belongs to the search because "line1" alone would also match line10 to line19.
    EXPECT_EQ(file.find("line1\r"), std::string::npos);
  }
  CConsoleHistory again;
  ASSERT_EQ(again.Lines().size(), 32u);
  EXPECT_EQ(again.Lines().front(), "line2");
  EXPECT_EQ(again.Lines().back(), "line33");
  EXPECT_EQ(again.Cursor(), 32);
}

TEST_F(HistoryTest, GapsInTheKeysAreSkippedAndOtherKeysSurviveASave) {
  // Lines are taken in key order, 0, 2 and 5, while the empty value at 1 and the key 40 are left
  // out. The save numbers them 0 to 2, which fills key 1 and leaves the old key 5 in the file
  // beside the new key 2.
  dir.Write(kFile, "5,third\r\n0,first\r\n2,second\r\nnote,kept\r\n40,beyond\r\n1,\r\n");
  {
    CConsoleHistory h;
    EXPECT_EQ(h.Lines(), (Lines{"first", "second", "third"}));
    EXPECT_EQ(h.Cursor(), 3);
  }
  std::string file = dir.Read(kFile);
  for (const char* line : {"0,first\r\n", "1,second\r\n", "2,third\r\n", "5,third\r\n", "note,kept\r\n",
                           "40,beyond\r\n"}) {
    EXPECT_NE(file.find(line), std::string::npos) << line;
  }
}

TEST_F(HistoryTest, ThePersistedFormatAcceptsCommasAndLongValues) {
  dir.Write(kFile, "0,GC.Setup, FPS\n1," + std::string(2000, 'x') + "\n");
  CConsoleHistory h;
  ASSERT_EQ(h.Lines().size(), 2u);
  EXPECT_EQ(h.Lines()[0], "GC.Setup, FPS");
  EXPECT_EQ(h.Lines()[1].size(), 2000u);  // the settings store reads whole lines
}

TEST(ConsoleHistoryBadInput, BadFilesGiveAnEmptyOrPartialHistoryAndALogLine) {
  struct Case {
    const char* name;
    std::string content;  // empty: the path is a folder
    Lines lines;
    const char* logged;
  } cases[] = {
      {"folder in the way", "", {}, "CConsoleHistory::Load - Cannot Read File"},
      {"lines without keys", "garbage\n\x01\x02\x03\n0,kept\n", {"kept"}, "CConsoleHistory::Load - Malformed File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempGameFolder game;
    CStdUtils caseLog;
    caseLog.SetEnabled(true);
    // Writing a file below the history path makes that path a folder, so it exists but cannot be
    // read as a file.
    if (c.content.empty()) {
      game.Write("setting/profile/CConsoleHistory.txt/x", "");
    } else {
      game.Write(kFile, c.content);
    }
    {
      CConsoleHistory h;
      EXPECT_EQ(h.Lines(), c.lines);
    }
    EXPECT_NE(game.Read("kelvolog.html").find(c.logged), std::string::npos);
  }
}

TEST_F(HistoryTest, AMissingFileIsNoErrorAndAnEmptyHistoryWritesNothing) {
  { CConsoleHistory h; }
  EXPECT_FALSE(dir.Exists(kFile));
  EXPECT_EQ(Log().find("CConsoleHistory"), std::string::npos);
}

}  // namespace
