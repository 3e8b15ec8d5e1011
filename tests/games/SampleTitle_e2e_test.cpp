// The sample as a whole: it starts on the logo, reaches the title, every
// entry of the title's menu starts its level, each level goes back to the
// title, and the engine ends with exit code 0 and a log without a caution or
// an assert.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

// The title menu's rows, (caption, level), read from the title's script so
// that a game added to the menu is covered here too.
std::vector<std::pair<std::string, std::string>> TitleMenu() {
  const std::string script = kelvo_test::SampleFile("resource/stage/title/script/autoexec.lua");
  std::vector<std::pair<std::string, std::string>> rows;
  const std::regex row("Selector\\.Add,([^,;]+),play_([A-Za-z0-9_]+);");
  for (std::sregex_iterator i(script.begin(), script.end(), row), end; i != end; ++i)
    rows.emplace_back((*i)[1].str(), (*i)[2].str());
  return rows;
}

// Waits until the file holds the text at or after `from`; the position
// after it, or npos when it did not within the time.
size_t WaitAfter(const TempFolder& game, const std::string& file, const std::string& text, size_t from,
                 int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    const std::string content = game.Read(file);
    const size_t at = from <= content.size() ? content.find(text, from) : std::string::npos;
    if (at != std::string::npos) return at + text.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < end);
  return std::string::npos;
}

TEST(SampleTitleE2E, EveryMenuEntryStartsItsLevelAndComesBackToTheTitle) {
  const auto menu = TitleMenu();
  ASSERT_GE(menu.size(), 3u);
  for (const auto& [caption, level] : menu)
    EXPECT_FALSE(kelvo_test::SampleFile("resource/stage/" + level + "/script/autoexec.lua").empty()) << level;

  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";

  // The start-up command files lead to the logo, which leaves for the title
  // by itself.
  size_t at = WaitAfter(game, "stdout.txt", "::ChangeLevel(logo)\n", 0, 60000);
  ASSERT_NE(at, std::string::npos) << game.Read("stdout.txt");
  at = WaitAfter(game, "stdout.txt", "::ChangeLevel(title)\n", at, 60000);
  ASSERT_NE(at, std::string::npos) << game.Read("stdout.txt");

  // "Call" makes the entry's script the level script, as choosing the entry
  // in the menu does.
  for (const auto& [caption, level] : menu) {
    ASSERT_TRUE(SendCommandLine(socket, "Call,play_" + level + "\n"));
    at = WaitAfter(game, "stdout.txt", "::ChangeLevel(" + level + ")\n", at, 30000);
    ASSERT_NE(at, std::string::npos) << caption << "\n" << game.Read("stdout.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(SendCommandLine(socket, "Call,back_to_title\n"));
    at = WaitAfter(game, "stdout.txt", "::ChangeLevel(title)\n", at, 30000);
    ASSERT_NE(at, std::string::npos) << caption << "\n" << game.Read("stdout.txt");
  }
  ASSERT_TRUE(SendCommandLine(socket, "exit\n"));
  EXPECT_EQ(engine.Wait(30000), 0);

  const std::string log = game.Read("kelvolog.html");
  EXPECT_EQ(log.find("Caution:"), std::string::npos) << log;
  EXPECT_EQ(log.find("Assert: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos) << log;
}

}  // namespace
