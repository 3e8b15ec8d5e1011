/*
 * Checks how StdUtils splits paths, looks up files and folders, lists a folder tree, and clears
 * and creates the temp folder. The path cases are pure string work, while the other tests first
 * put files into a TempGameFolder with forward slashes and then let the functions find them
 * through fixed or backslash paths relative to it. FindFiles hands back heap-allocated strings in
 * lists that the caller owns, so those tests compare copies of the texts and then free the lists
 * with DeleteAll.
 */
#include "foundation/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/Cp932.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;
using platform::os::Utf8ToCp932;

// Copies the pointed-to strings so that a list of pointers can be compared by value. The pointers
// stay with the caller, who must still free them.
std::vector<std::string> Texts(const std::vector<std::string*>& list) {
  std::vector<std::string> out;
  for (const std::string* s : list) out.push_back(*s);
  return out;
}

TEST(PathParts, SplitLikeTheRunTime) {
  // 0x5C is also the backslash, so a scan byte by byte would break this character in two. The case
  // hyo + "x" must therefore come back as a title with no directory.
  const std::string hyo = Utf8ToCp932("表");  // ends in a 0x5C trail byte
  struct Case {
    std::string path, drive, directory, title, extension;
    bool hasFilePart;
  };
  const Case cases[] = {
      {"a\\b\\", "", "a\\b\\", "", "", false},
      {"a\\b\\c.txt", "", "a\\b\\", "c", ".txt", true},
      {"name.tar.gz", "", "", "name.tar", ".gz", true},
      {"C:\\game\\home.nga", "C:", "\\game\\", "home", ".nga", true},
      {"dir.d\\file", "", "dir.d\\", "file", "", true},
      {"a/b\\.hidden", "", "a/b\\", "", ".hidden", true},
      {"texture\\" + hyo + ".png", "", "texture\\", hyo, ".png", true},
      {hyo + "x", "", "", hyo + "x", "", true},
      {"", "", "", "", "", false},
  };
  for (const Case& c : cases) {
    StdUtils::PathParts p;
    StdUtils::SplitPath(c.path.c_str(), p);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.directory, c.directory) << c.path;
    EXPECT_EQ(p.title, c.title) << c.path;
    EXPECT_EQ(p.extension, c.extension) << c.path;

    std::string s;
    // The result tells whether anything follows the last separator, and the directory is filled in
    // either way: "a\b\" gives false but still yields "a\b\". For "a/b\.hidden" the title is
    // empty, yet the extension alone counts as a file part.
    EXPECT_EQ(StdUtils::GetDirectory(s, c.path.c_str()), c.hasFilePart) << c.path;
    EXPECT_EQ(s, c.drive + c.directory);
    StdUtils::RemoveExtension(s, c.path.c_str());
    // The pieces join back without loss: "C:\game\home.nga" gives "C:\game\home" here and
    // "home.nga" as the file name below.
    EXPECT_EQ(s, c.drive + c.directory + c.title);
    EXPECT_EQ(StdUtils::GetFileName(s, c.path.c_str()), c.title + c.extension);
    StdUtils::GetFileTitle(s, c.path.c_str());
    EXPECT_EQ(s, c.title);
    StdUtils::GetExtension(s, c.path.c_str());
    EXPECT_EQ(s, c.extension);
  }
}

TEST(FileExists, FilesAndFoldersButNotMissingOnes) {
  TempGameFolder dir;
  dir.Write("Setting/a.txt", "x");
  // The file was written as "Setting/a.txt", so the lookup has to ignore case as well as accept a
  // backslash.
  EXPECT_TRUE(StdUtils::FileExists("setting\\A.TXT"));
  EXPECT_TRUE(StdUtils::FileExists("setting"));
  EXPECT_FALSE(StdUtils::FileExists("setting\\b.txt"));
  EXPECT_FALSE(StdUtils::FileExists(nullptr));
}

TEST(FindFiles, ListsTheTreeSortedDepthFirstRelativeToTheTop) {
  TempGameFolder dir;
  dir.Write("res/b.txt", "");
  dir.Write("res/a.txt", "");
  dir.Write("res/sub/deeper/d.txt", "");
  dir.Write("res/sub/c.txt", "");
  dir.Write("res/Zed/e.txt", "");
  dir.Write("res/sub/res/f.txt", "");  // the top folder's name again, deeper down
  dir.Write("res/" + std::string("表.txt"), "");

  // The entry already in the list shows that FindFiles appends. It stays first although "Zed"
  // sorts before "kept", so old entries take no part in the sorting.
  std::vector<std::string*> files{new std::string("kept")};
  std::vector<std::string*> folders;
  StdUtils::FindFiles("res\\*.*", files, 0, 0, &folders);
  // Order goes by byte value: "Z" (0x5A) comes before "a" (0x61), and the Japanese name, whose
  // first byte lies above ASCII, comes last. Files and folders share one order, so the contents of
  // "Zed" precede "a.txt". Only the leading "res" is dropped from a path; the inner one in
  // "sub\res\f.txt" stays.
  EXPECT_EQ(Texts(files), (std::vector<std::string>{"kept", "Zed\\e.txt", "a.txt", "b.txt", "sub\\c.txt",
                                                    "sub\\deeper\\d.txt", "sub\\res\\f.txt",
                                                    Utf8ToCp932("表.txt")}));
  EXPECT_EQ(Texts(folders), (std::vector<std::string>{"Zed", "sub", "sub\\deeper", "sub\\res"}));
  StdUtils::DeleteAll(files);
  StdUtils::DeleteAll(&folders);
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(folders.empty());
  // The cast gives the null a list type, so this reaches the form that takes a pointer, which has
  // to accept a missing list.
  StdUtils::DeleteAll(static_cast<std::vector<std::string*>*>(nullptr));
}

TEST(FindFiles, MissingFolderAndLinkLoopsEnd) {
  TempGameFolder dir;
  std::vector<std::string*> files;
  // A missing folder counts as an empty one, and the folder list may be null when the caller does
  // not want it.
  StdUtils::FindFiles("nowhere\\*.*", files, 0, 0, nullptr);
  EXPECT_TRUE(files.empty());

  dir.Write("loop/a.txt", "");
  // "." makes "again" the loop folder itself, and ".." makes "up" its parent. Inside "up" the
  // search meets "loop" once more, lists it as "up\loop" and does not enter it, so "a.txt" appears
  // a single time.
  ASSERT_EQ(symlink(".", (dir.Path() + "loop/again").c_str()), 0);
  ASSERT_EQ(symlink("..", (dir.Path() + "loop/up").c_str()), 0);
  std::vector<std::string*> folders;
  StdUtils::FindFiles("loop\\*.*", files, 0, 0, &folders);
  EXPECT_EQ(Texts(files), std::vector<std::string>{"a.txt"});
  // "again" leads back to the top and is not entered; "up" is, once.
  EXPECT_EQ(Texts(folders), (std::vector<std::string>{"again", "up", "up\\loop"}));
  StdUtils::DeleteAll(files);
  StdUtils::DeleteAll(folders);
}

TEST(TempFolder, ClearThenCreateLeavesAnEmptyFolder) {
  TempGameFolder dir;
  // Names that sort before and after "." and ".." must go too.
  dir.Write("temp/!first", "");
  dir.Write("temp/-dash", "");
  dir.Write("temp/.hidden", "");
  dir.Write("temp/_currentreplay.tmp", "");
  // With no subfolder inside, clearing removes the folder itself as well as its files.
  StdUtils::ClearTempDirectory();
  EXPECT_FALSE(dir.Exists("temp"));
  StdUtils::CreateTempDirectory();
  ASSERT_TRUE(std::filesystem::is_directory(dir.Path() + "temp"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() + "temp"));
  StdUtils::CreateTempDirectory();  // an existing folder is fine
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "temp"));
}

TEST(TempFolder, SubfoldersSurviveAndKeepTheFolder) {
  TempGameFolder dir;
  dir.Write("temp/a.dat", "");
  dir.Write("temp/keep/b.dat", "");
  dir.Write("outside.txt", "");
  ASSERT_EQ(symlink((dir.Path() + "outside.txt").c_str(), (dir.Path() + "temp/link").c_str()), 0);
  // Clearing goes one level deep: files and links directly in "temp" go, a subfolder keeps its
  // contents, and so "temp" cannot be removed either.
  StdUtils::ClearTempDirectory();
  EXPECT_FALSE(dir.Exists("temp/a.dat"));
  // is_symlink looks at the link itself and does not follow it, so this proves that the link is
  // gone and not merely its target.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.Path() + "temp/link"));
  EXPECT_TRUE(dir.Exists("outside.txt"));  // a link's target is never touched
  EXPECT_TRUE(dir.Exists("temp/keep/b.dat"));
}

}  // namespace
