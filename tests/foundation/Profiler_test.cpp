/*
 * Checks CProfiler, a store of text values by key that loads "key,value" lines when constructed
 * and writes them back on Save or when it is destroyed, provided something changed. Most tests
 * therefore keep the store in an inner block and look at the file only after the block has ended.
 * A save goes into a ".tmp" file beside the target, which then takes the target's place.
 */
#include "foundation/Profiler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;

// Find returns null for an unknown key. The marker text keeps that apart from a key whose value is
// empty.
std::string Value(const CProfiler& p, const std::string& key) {
  const std::string* v = p.Find(key);
  return v ? *v : "<missing>";
}

TEST(Profiler, ReadsKeysValuesAndEitherLineBreak) {
  TempGameFolder dir;
  // A value this long shows that a line is not held to a small fixed length.
  const std::string longValue(5000, 'v');
  dir.Write("setting/profile/a.txt",
            "a,1,2\r\n"
            "b\n"
            "left,120\r\n"
            " spaced , kept \n"
            "left,130\n"
            ",empty key\r\n"
            "long," + longValue + "\n"
            "inner\rcr,x\r\n"
            "last,no line break");
  CProfiler p("setting\\profile\\a.txt");
  // Only the first comma separates, so the value keeps the others. A line without a comma is
  // dropped, a later line replaces an earlier one with the same key, and spaces belong to keys and
  // values.
  EXPECT_EQ(Value(p, "a"), "1,2");
  EXPECT_EQ(Value(p, "b"), "<missing>");
  EXPECT_EQ(Value(p, "left"), "130");
  EXPECT_EQ(Value(p, " spaced "), " kept ");
  EXPECT_EQ(Value(p, ""), "empty key");
  EXPECT_EQ(Value(p, "long"), longValue);
  // A carriage return counts as part of the line break only right before the line feed; elsewhere
  // it is ordinary text.
  EXPECT_EQ(Value(p, "inner\rcr"), "x");
  EXPECT_EQ(Value(p, "last"), "no line break");
  // The seven keys are a, left, " spaced ", the empty one, long, "inner\rcr" and last.
  EXPECT_EQ(p.Map().size(), 7u);
  EXPECT_FALSE(p.IsChanged());
}

TEST(Profiler, MissingFileGivesAnEmptyStore) {
  TempGameFolder dir;
  {
    CProfiler p("setting\\none.txt");
    EXPECT_TRUE(p.Map().empty());
  }
  EXPECT_FALSE(dir.Exists("setting/none.txt"));  // nothing changed, nothing written
}

TEST(Profiler, SavesWithCrLfAndReadsBack) {
  TempGameFolder dir;
  {
    CProfiler p("setting\\profile\\CConsoleHistory.txt");  // no folder yet
    // SetValue returns the store, so calls can be chained. "1" is set before "0", yet the file
    // lists them in key order.
    p.SetValue("1", "second, with comma").SetValue("0", "first");
    EXPECT_TRUE(p.IsChanged());
  }
  EXPECT_EQ(dir.Read("setting/profile/CConsoleHistory.txt"), "0,first\r\n1,second, with comma\r\n");
  EXPECT_FALSE(dir.Exists("setting/profile/CConsoleHistory.txt.tmp"));
  CProfiler again("setting\\profile\\CConsoleHistory.txt");
  EXPECT_EQ(Value(again, "0"), "first");
  EXPECT_EQ(Value(again, "1"), "second, with comma");
}

TEST(Profiler, ParentFoldersAreCreated) {
  TempGameFolder dir;
  {
    CProfiler p("a\\b\\c\\window.txt");
    p.SetValue("top", "5");
  }
  EXPECT_EQ(dir.Read("a/b/c/window.txt"), "top,5\r\n");
}

TEST(Profiler, UnchangedStoreLeavesTheFileAlone) {
  TempGameFolder dir;
  dir.Write("s.txt", "k,v\n");
  const std::string path = dir.Path() + "s.txt";
  // The time is compared as well as the text, since neither the explicit Save nor the destructor
  // may write an unchanged store. A rewrite would also turn the "\n" into "\r\n".
  const auto before = std::filesystem::last_write_time(path);
  {
    CProfiler p("s.txt");
    EXPECT_EQ(Value(p, "k"), "v");
    p.Save();
  }
  EXPECT_EQ(dir.Read("s.txt"), "k,v\n");
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST(Profiler, AbsolutePathIsUsedAsItIs) {
  // This folder lies outside the game folder, so a path wrongly joined to the game folder would
  // not end up here.
  kelvo_test::TempFolder elsewhere;
  TempGameFolder dir;
  {
    CProfiler p((elsewhere.Path() + "kelvo.ini").c_str());
    p.SetValue("x", "1");
  }
  EXPECT_EQ(elsewhere.Read("kelvo.ini"), "x,1\r\n");
  EXPECT_FALSE(dir.Exists("kelvo.ini"));
}

TEST(Profiler, FailedSaveKeepsTheOldFile) {
  kelvo_test::LogCapture log;
  TempGameFolder dir;
  dir.Write("s.txt", "k,old\r\n");
  // A folder where the temporary file would go makes the write fail.
  std::filesystem::create_directories(dir.Path() + "s.txt.tmp");
  {
    CProfiler p("s.txt");
    p.SetValue("k", "new");
    p.Save();
    // The changed mark is cleared even though the save failed, so the new value stays in memory
    // only and the end of the block has nothing left to write.
    EXPECT_FALSE(p.IsChanged());
  }
  // The old file survives because the new text never goes into it directly.
  EXPECT_EQ(dir.Read("s.txt"), "k,old\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "s.txt.tmp"));
  EXPECT_TRUE(log.HasReportStartingWith("CProfiler::Save - Cannot Write\t"));

  // A folder in place of the settings file itself: the temporary file is
  // written but cannot replace it, and is cleaned up.
  std::filesystem::create_directories(dir.Path() + "blocked.txt/inside");
  {
    // The save happens in the destructor here, so the log is the only place where the failure
    // shows.
    CProfiler p("blocked.txt");
    p.SetValue("k", "v");
  }
  EXPECT_TRUE(dir.Exists("blocked.txt/inside"));
  EXPECT_FALSE(dir.Exists("blocked.txt.tmp"));
  EXPECT_TRUE(log.HasReportStartingWith("CProfiler::Save - Cannot Replace\t"));
}

}  // namespace
