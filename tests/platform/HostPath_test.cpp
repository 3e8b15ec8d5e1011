/*
 * Checks how paths written the engine's way, with backslashes, any letter case and CP932 bytes,
 * are turned into real paths on a case-sensitive disk. Each path test fills a temporary game
 * folder first, looks paths up against it and needs that folder alive until its checks are done.
 * The last test covers the text conversion the lookup depends on for Japanese names.
 */
#include "platform/os/HostPath.h"

#include <gtest/gtest.h>

#include "platform/os/Cp932.h"
#include "platform/os/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;

TEST(HostPath, MapsEnginePathsOntoTheDisk) {
  TempGameFolder dir;
  dir.Write("Setting/Profile/CConsoleHistory.txt", "x");
  dir.Write("resource/texture/Font_JP16.PNG", "x");
  dir.Write("テスト/データ.txt", "x");
  const std::string& p = dir.Path();
  struct Case {
    std::string engine;
    std::string host;
  } cases[] = {
      {"setting\\profile\\CConsoleHistory.txt", p + "Setting/Profile/CConsoleHistory.txt"},
      {"SETTING\\PROFILE\\cconsolehistory.TXT", p + "Setting/Profile/CConsoleHistory.txt"},
      {"resource/texture/font_jp16.png", p + "resource/texture/Font_JP16.PNG"},
      // Missing parts are kept as written, after the part that matched.
      {"setting\\new\\File.txt", p + "Setting/new/File.txt"},
      {"resource\\texture\\", p + "resource/texture/"},
      {platform::os::Utf8ToCp932("テスト\\データ.txt"), p + "テスト/データ.txt"},
  };
  // Matching goes part by part: "setting" finds Setting, "new" finds nothing, and the rest keeps
  // its spelling with slashes turned. A trailing separator survives.
  for (const Case& c : cases) EXPECT_EQ(platform::os::HostPath(c.engine), c.host) << c.engine;
  // Absolute paths are not joined to the program folder.
  std::string internal = platform::os::ProgramFolder() + "setting\\profile";
  // The program folder already leads this path; joining it again would double the prefix, yet the
  // parts after it are still matched without case.
  EXPECT_EQ(platform::os::HostPath(internal), p + "Setting/Profile");
}

TEST(HostPath, SeesFilesCreatedAfterAnEarlierLookup) {
  TempGameFolder dir;
  dir.Write("a/x.txt", "x");
  EXPECT_EQ(platform::os::HostPath("A\\Y.TXT"), dir.Path() + "a/Y.TXT");
  dir.Write("a/y.txt", "y");
  // The same lookup now finds the file, so a miss must not be remembered.
  EXPECT_EQ(platform::os::HostPath("A\\Y.TXT"), dir.Path() + "a/y.txt");
}

TEST(Cp932, ConvertsBothWaysAndReplacesBrokenBytes) {
  // Three characters of two bytes each.
  std::string sjis = "\x83\x65\x83\x58\x83\x67";  // テスト
  EXPECT_EQ(platform::os::Cp932ToUtf8(sjis), "テスト");
  EXPECT_EQ(platform::os::Utf8ToCp932("テスト"), sjis);
  EXPECT_EQ(platform::os::Cp932ToUtf8("plain"), "plain");
  EXPECT_EQ(platform::os::Cp932ToUtf8("a\x83"), "a?");  // a lead byte cut short
}

}  // namespace
