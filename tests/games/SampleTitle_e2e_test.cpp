// The sample as a whole: it starts on the logo, reaches the title, every
// entry of the title's menu starts its level, each level goes back to the
// title, and the engine ends with exit code 0 and a log without a caution or
// an assert. A second walk plays every entry by keys through the key script
// of headless runs (KELVO_INPUT_SCRIPT): the menu by arrows and Enter, a few
// seconds of each game's own keys, and its way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/EngineProcess.h"
#include "tests/support/KeyScriptRun.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::KeyScript;
using kelvo_test::kLevelWaitMs;
using kelvo_test::SampleRun;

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

// Ends the run by the console's "exit": exit code 0, and no Caution, Assert
// or "Invalid Command" in the log.
void ExpectCleanExit(SampleRun& run) {
  EXPECT_TRUE(run.Exit());
  const std::string log = run.Game().Read("kelvolog.html");
  EXPECT_EQ(log.find("Caution:"), std::string::npos) << log;
  EXPECT_EQ(log.find("Assert: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Invalid Command"), std::string::npos) << log;
}

TEST(SampleTitleE2E, EveryMenuEntryStartsItsLevelAndComesBackToTheTitle) {
  const auto menu = TitleMenu();
  ASSERT_GE(menu.size(), 3u);
  for (const auto& [caption, level] : menu)
    EXPECT_FALSE(kelvo_test::SampleFile("resource/stage/" + level + "/script/autoexec.lua").empty()) << level;

  SampleRun run;
  ASSERT_TRUE(run.Start());

  // The start-up command files lead to the logo, which leaves for the title
  // by itself.
  size_t at = run.WaitAfter("::ChangeLevel(logo)\n", 0, kelvo_test::kStartUpWaitMs);
  ASSERT_NE(at, std::string::npos) << run.Game().Read("stdout.txt");
  at = run.WaitAfter("::ChangeLevel(title)\n", at, kLevelWaitMs);
  ASSERT_NE(at, std::string::npos) << run.Game().Read("stdout.txt");

  // "Call" makes the entry's script the level script, as choosing the entry
  // in the menu does. Each level runs 30 frames (half a second: its fade-in
  // and its first frames of play) before it is left: the key script counts
  // them, and its F11 marks their end. The walk by keys below runs every
  // level for two seconds or more.
  for (const auto& [caption, level] : menu) {
    ASSERT_TRUE(run.Send("Call,play_" + level));
    at = run.WaitAfter("::ChangeLevel(" + level + ")\n", at, kLevelWaitMs);
    ASSERT_NE(at, std::string::npos) << caption << "\n" << run.Game().Read("stdout.txt");
    const std::string last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(KeyScript().Tap("F11", 30)));
    ASSERT_NE(run.WaitForSnapshot(last, kLevelWaitMs), "") << caption << ": its frames did not run";
    ASSERT_TRUE(run.Send("Call,back_to_title"));
    at = run.WaitAfter("::ChangeLevel(title)\n", at, kLevelWaitMs);
    ASSERT_NE(at, std::string::npos) << caption << "\n" << run.Game().Read("stdout.txt");
  }
  ExpectCleanExit(run);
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

// Whether the game has no key back to the title: its way out is a mouse
// button or the console (see Plays), so the test goes back by the console.
bool BackByConsole(const std::string& level) {
  return level == "minesweeper" || level == "arena" || level == "run" || level == "phase";
}

TEST(SampleTitleE2E, EveryEntryIsPlayedByKeysAndLeftForTheTitle) {
  const auto menu = TitleMenu();
  ASSERT_GE(menu.size(), 3u);
  auto plays = Plays();

  SampleRun run;
  ASSERT_TRUE(run.Start());
  size_t at = run.WaitAfter("::ChangeLevel(title)\n", 0, kelvo_test::kStartUpWaitMs);
  ASSERT_NE(at, std::string::npos) << run.Game().Read("stdout.txt");
  for (size_t index = 0; index < menu.size(); ++index) {
    const auto& [caption, level] = menu[index];
    // The key script's frames count from the first frame after the title's
    // load. Down to the row (the menu is back on the entry chosen last, the
    // one above) and Enter, then the game's keys once its level is in, F11
    // (the snapshot marks the end of the keys) and the key back.
    const Play& play = plays[level];
    const int walk = 18;
    KeyScript script;
    if (index > 0) script.Tap("Down", 10, 3);
    script.Tap("Return", walk + 4, 3);
    const int start = walk + 60;  // the change fades out over 0.3 s first
    script.Append(play.keys, start);
    // Every level runs two seconds (120 frames) or more before the F11, as
    // the games' keys make it do: one without keys waits them out, from
    // the end of the change's fade.
    const int shown = walk + 4 + 18;
    const int done = std::max(start + play.keys.Last() + 20, shown + 120);
    script.Tap("F11", done, 3);
    if (!play.back.empty())
      script.Tap(play.back, done + 20, 4);
    else if (!BackByConsole(level))
      script.Tap("Return", done + 20, 4);  // the corner menu
    const std::string last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(script));

    at = run.WaitAfter("::ChangeLevel(" + level + ")\n", at, kLevelWaitMs);
    ASSERT_NE(at, std::string::npos) << caption << " was not chosen by keys\n" << run.Game().Read("stdout.txt");
    ASSERT_NE(run.WaitForSnapshot(last, kLevelWaitMs), "") << caption << ": the keys were not all played";
    if (BackByConsole(level)) {
      ASSERT_TRUE(run.Send("Call,back_to_title"));
    }
    at = run.WaitAfter("::ChangeLevel(title)\n", at, kLevelWaitMs);
    ASSERT_NE(at, std::string::npos) << caption << " did not go back to the title\n" << run.Game().Read("stdout.txt");
  }
  ExpectCleanExit(run);
}

}  // namespace
