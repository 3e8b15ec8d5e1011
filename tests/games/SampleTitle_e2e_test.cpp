// The sample as a whole: it starts on the logo, reaches the title, every
// entry of the title's menu starts its level, each level goes back to the
// title, and the engine ends with exit code 0 and a log without a caution or
// an assert. A second walk plays every entry by keys through the key script
// of headless runs (KELVO_INPUT_SCRIPT): the menu by arrows and Enter, a few
// seconds of each game's own keys, and its way back.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/EngineProcess.h"
#include "tests/support/KeyScriptRun.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::KeyScript;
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

// Ends the run by the console's "exit": exit code 0, and no Caution, Assert
// or "Invalid Command" in the log.
void ExpectCleanExit(EngineProcess& engine, const std::string& socket, const TempFolder& game) {
  ASSERT_TRUE(SendCommandLine(socket, "exit\n"));
  EXPECT_EQ(engine.Wait(30000), 0);
  const std::string log = game.Read("kelvolog.html");
  EXPECT_EQ(log.find("Caution:"), std::string::npos) << log;
  EXPECT_EQ(log.find("Assert: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos) << log;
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
  ExpectCleanExit(engine, socket, game);
}

// How each entry is played: its keys from frame 0 of the level (after the
// change's fade) and the key that goes back to the title ("" when only the
// console goes back: the mine sweeper's QUIT is a mouse button, the arena
// ends after the last life, the run's Quit ends the program).
struct Play {
  KeyScript keys;
  std::string back;
};

std::map<std::string, Play> Plays() {
  std::map<std::string, Play> plays;
  plays["minesweeper"] = {KeyScript().Taps({"Z", "X", "Z"}, 30), ""};
  plays["dungeon"] = {KeyScript().Taps({"Up", "Up", "Left", "Up", "Right", "Right", "Down", "Left"}, 30, 30),
                      "Backspace"};
  // Down and Enter open a character's status window; its Hide leaves the
  // menu of characters, whose last row (Up wraps to it) goes back.
  plays["phase"] = {KeyScript().Taps({"Down", "Down", "Up"}, 30).Tap("Return", 80), ""};
  plays["shooting"] = {KeyScript().Tap("Left", 20, 40).Taps({"Z", "Return", "Z"}, 60, 20).Tap("Right", 130, 50)
                           .Tap("Up", 130, 30).Taps({"Z", "Z"}, 190, 15),
                       "Backspace"};
  plays["arena"] = {KeyScript().Tap("Up", 20, 40).Taps({"Z", "Z", "Z", "X", "C", "A"}, 70, 15).Tap("S", 170, 20)
                        .Tap("Z", 175).Tap("Left", 200, 30),
                    ""};
  plays["eroge"] = {KeyScript().Taps({"Return", "Return", "Return", "Return"}, 60, 45), "Backspace"};
  plays["yard"] = {KeyScript().Tap("Up", 20, 90).Tap("X", 60).Tap("Left", 110, 30).Tap("C", 150, 30).Tap("Down", 190, 30),
                   "Backspace"};
  // The run: A opens the menu, Z takes "Start", then Z and X in turn, C.
  plays["run"] = {KeyScript().Tap("A", 30).Tap("Z", 60).Taps({"Z", "X", "Z", "X", "Z", "X", "C", "Z", "X"}, 120, 10), ""};
  plays["fps"] = {KeyScript().Tap("W", 20, 40).Tap("A", 70, 20).Tap("D", 100, 20).Tap("S", 130, 20), "Return"};
  plays["demogame"] = {KeyScript().Taps({"Return", "Z", "C"}, 80, 20), "X"};
  return plays;
}

size_t CountFiles(const std::string& folder) {
  size_t n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

// Puts a new key script in place in one step, so the engine never reads half of it.
void PutKeyScript(const TempFolder& game, const std::string& path, const std::string& text) {
  game.Write("keys.part", text);
  ASSERT_EQ(rename((game.Path() + "keys.part").c_str(), path.c_str()), 0);
}

TEST(SampleTitleE2E, EveryEntryIsPlayedByKeysAndLeftForTheTitle) {
  const auto menu = TitleMenu();
  ASSERT_GE(menu.size(), 3u);
  auto plays = Plays();

  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  const std::string keys = game.Path() + "keys.txt";  // not in temp/: the engine clears it at start
  game.Write("keys.txt", "");
  setenv("KELVO_INPUT_SCRIPT", keys.c_str(), 1);
  EngineProcess engine(game.Path());
  const bool started = engine.Start({"-debug"});
  unsetenv("KELVO_INPUT_SCRIPT");
  ASSERT_TRUE(started);
  const std::string socket = game.Path() + "temp/kelvo.sock";

  size_t at = WaitAfter(game, "stdout.txt", "::ChangeLevel(title)\n", 0, 90000);
  ASSERT_NE(at, std::string::npos) << game.Read("stdout.txt");
  for (size_t index = 0; index < menu.size(); ++index) {
    const auto& [caption, level] = menu[index];
    // The title's menu needs a frame after it opened; then Down to the row
    // (the menu is back on the entry chosen last, the one above) and Enter,
    // then the game's keys once its level is in, F11 (the snapshot marks
    // the end of the keys) and the key back.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Play& play = plays[level];
    const int walk = 18;
    KeyScript script;
    if (index > 0) script.Tap("Down", 10, 3);
    script.Tap("Return", walk + 4, 3);
    const int start = walk + 60;  // the change fades out over 0.3 s first
    std::string text = script.Text();
    std::istringstream lines(play.keys.Text());
    for (std::string line; std::getline(lines, line);) {
      const size_t space = line.find(' ');
      text += std::to_string(start + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
    }
    const int done = start + play.keys.Last() + 20;
    text += std::to_string(done) + " down F11\n" + std::to_string(done + 3) + " up F11\n";
    if (!play.back.empty())
      text += std::to_string(done + 20) + " down " + play.back + "\n" + std::to_string(done + 24) + " up " + play.back + "\n";
    else if (level != "minesweeper" && level != "arena" && level != "run" && level != "phase")
      text += std::to_string(done + 20) + " down Return\n" + std::to_string(done + 24) + " up Return\n";  // the corner menu
    const size_t snapshots = CountFiles(game.Path() + "snapshot");
    PutKeyScript(game, keys, text);

    at = WaitAfter(game, "stdout.txt", "::ChangeLevel(" + level + ")\n", at, 30000);
    ASSERT_NE(at, std::string::npos) << caption << " was not chosen by keys\n" << game.Read("stdout.txt");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountFiles(game.Path() + "snapshot") == snapshots && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GT(CountFiles(game.Path() + "snapshot"), snapshots) << caption << ": the keys were not all played";
    if (level == "minesweeper" || level == "arena" || level == "run" || level == "phase") {
      ASSERT_TRUE(SendCommandLine(socket, "Call,back_to_title\n"));
    }
    at = WaitAfter(game, "stdout.txt", "::ChangeLevel(title)\n", at, 30000);
    ASSERT_NE(at, std::string::npos) << caption << " did not go back to the title\n" << game.Read("stdout.txt");
  }
  ExpectCleanExit(engine, socket, game);
}

}  // namespace
