// The 100 m run against the test game server, played by keys in the running
// sample: log in, run to the line, upload the run into a ranking slot,
// download it again and watch it. Snapshots of the replay browser show the
// slot's row with its time and runner where "Unused" stood, and the HUD's
// best shows a time where "-" stood.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/PacketData.h"
#include "tests/support/EngineProcess.h"
#include "tests/support/GameServer.h"
#include "tests/support/KeyScriptRun.h"
#include "tests/support/SnapshotPicture.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

// The shared key script, with the run's own shorthands.
class Keys : public kelvo_test::KeyScript {
 public:
  Keys& Hold(const std::string& key, int frame, int frames) {
    Tap(key, frame, frames);
    return *this;
  }
  // The letters of a word, each held 8 frames, 14 frames apart.
  Keys& Type(const std::string& word, int frame) {
    for (char c : word) Hold(std::string(1, static_cast<char>(c - 'a' + 'A')), frame, 8), frame += 14;
    return *this;
  }
  // F11 `after` frames past the last key: the snapshot marks the end.
  Keys& Snapshot(int after) { return Hold("F11", Last() + after, 4); }
};

using Picture = kelvo_test::SnapshotPicture;

// How many requests of that packet type the server has had.
size_t RequestsOf(const TestGameServer& server, uint32_t type) {
  size_t n = 0;
  for (const auto& r : server.Requests()) {
    CPacketData packet;
    packet.Decode(r.body.data(), static_cast<uint32_t>(r.body.size()));
    if (packet.m_PacketType == type) ++n;
  }
  return n;
}

class RunRankingE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    server.AddUser("alice", "pw", 7);
    ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path(), true));
    keys = game.Path() + "keys.txt";  // not in temp/: the engine clears it at start
    game.Write("keys.txt", "");
    setenv("KELVO_INPUT_SCRIPT", keys.c_str(), 1);
    engine = std::make_unique<EngineProcess>(game.Path());
    const bool started = engine->Start({"-debug"});
    unsetenv("KELVO_INPUT_SCRIPT");
    ASSERT_TRUE(started);
  }
  void TearDown() override {
    if (engine) engine->StopWith(SIGTERM, 10000);
  }
  // Puts the script in place in one step and waits for the snapshot it
  // ends with; the picture, read back.
  Picture Play(const Keys& script) {
    const std::string folder = game.Path() + "snapshot";
    const std::string last = kelvo_test::LastSnapshotIn(folder);
    game.Write("keys.part", script.Text());
    EXPECT_EQ(rename((game.Path() + "keys.part").c_str(), keys.c_str()), 0);
    Picture picture;
    const std::string shot = kelvo_test::WaitForSnapshotIn(folder, last, kelvo_test::kFramesWaitMs + script.Last() * 200);
    EXPECT_NE(shot, "") << "the keys were not all played\n" << game.Read("stdout.txt");
    if (shot.empty()) return picture;
    EXPECT_TRUE(picture.Read(shot)) << shot;
    return picture;
  }

  // Snapshots after the picture, one after another, until one shows what
  // `shows` looks for or the time is up: a server's reply reaches the
  // picture only once the request thread, which runs at the lowest
  // priority, has read it, and a loaded machine runs that thread late.
  Picture Until(Picture picture, const std::function<bool(const Picture&)>& shows) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kelvo_test::kLevelWaitMs);
    while (picture.width > 0 && !shows(picture) && std::chrono::steady_clock::now() < end)
      picture = Play(Keys().Snapshot(10));
    return picture;
  }
  // Waits until the server has had a request of the type.
  bool Requested(uint32_t type) {
    return kelvo_test::WaitUntil([&] { return RequestsOf(server, type) > 0; }, kelvo_test::kLevelWaitMs);
  }

  TestGameServer server;
  TempFolder game;
  std::string keys;
  std::unique_ptr<EngineProcess> engine;
};

// The browser's rows on the 640 x 480 render of the 1024 x 768 virtual
// screen: the panel is 768 x 256 in the middle, row i at virtual y
// 256 + 27 + 24 i + 12 (its cursor tint 18 high), its text from x 144 and
// its right column ending at x 880.
constexpr double kScale = 640.0 / 1024.0;
int Px(int virtualUnits) { return static_cast<int>(virtualUnits * kScale); }
int RowTop(int row) { return Px(256 + 27 + 24 * row + 12); }

// What a row shows that another picture of the same scene does not, read
// inside the row's tint band: a time line "12.3456 (sec) by alice" reaches
// past where "Unused" (six glyphs of the ASCII font, ending before x 220)
// ends, and a used row without a note has its date in the right column.
struct RowChange {
  bool timeLine = false;
  bool right = false;
};
RowChange Compare(const Picture& now, const Picture& was, int row) {
  const int y0 = RowTop(row) + 1, y1 = RowTop(row) + Px(18) - 1;
  // Left of x 464: the runner, halted past the line, moves behind the
  // panel's middle.
  return {now.Differs(was, Px(144 + 220), Px(464), y0, y1), now.Differs(was, Px(600), Px(880), y0, y1)};
}

TEST_F(RunRankingE2E, ARunUploadedAndDownloadedShowsItsTimeInTheRankingAndAsTheBest) {
  // The server first, then the run level: the login panel opens over it.
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(kelvo_test::WaitUntil([&] { return game.Read("stdout.txt").find("::ChangeLevel(title)") != std::string::npos; },
                      kelvo_test::kStartUpWaitMs))
      << game.Read("stdout.txt");
  ASSERT_TRUE(kelvo_test::SendCommandLines(
      socket, "System.RPCServer.SetHostName,127.0.0.1\nSystem.RPCServer.SetPort," + std::to_string(server.Port()) +
                  "\nSystem.RPCServer.SetURI,/rpc\nChangeLevel,run\n"));
  ASSERT_TRUE(engine->WaitForText("kelvolog.html", "[ System.SetWindowText,Kelvo Engine - 100 m run ]", 60000));

  // Log in by keys; the empty ranking's best shows as "-".
  Keys login;
  login.Type("alice", 30).Hold("Tab", login.Last() + 10, 8).Type("pw", login.Last() + 14);
  login.Hold("Return", login.Last() + 14, 8).Snapshot(90);
  const Picture before = Play(login);
  ASSERT_GT(before.width, 0u);
  ASSERT_TRUE(Requested(2)) << "no login";
  ASSERT_EQ(RequestsOf(server, 2), 1u) << "one login";

  // "Start" from the menu, then no step at all: the runner keeps the
  // floor speed to the line, so the finish comes at a known frame whatever
  // the countdown (8 to 10 s, a second to the start, 100 units at 0.1 a
  // frame), and no key falls on the save browser, which opens 3 s after
  // it. Then the cursor three rows down: every slot "Unused".
  Keys run;
  run.Hold("Z", 20, 8);
  const int open = 20 + 600 + 60 + 1000 + 180 + 60;
  run.Hold("Down", open, 8).Hold("Down", open + 20, 8).Hold("Down", open + 40, 8).Snapshot(30);
  const Picture unused = Play(run);
  ASSERT_GT(unused.width, 0u);
  EXPECT_FALSE(unused.TextColumns(Px(144), Px(144 + 180), RowTop(0) + 1, RowTop(0) + Px(18) - 1).empty())
      << "\"Unused\" in the first row";

  // Z uploads into slot 3; the reply fills the row, and only that row.
  Keys upload;
  upload.Hold("Z", 10, 8).Snapshot(120);
  const Picture saved = Until(Play(upload), [&](const Picture& p) { return Compare(p, unused, 3).timeLine; });
  ASSERT_TRUE(Requested(3)) << "no upload";
  ASSERT_EQ(RequestsOf(server, 3), 1u) << "one upload";
  const int32_t time = server.GetRow(3).time;
  EXPECT_GT(time, 0);
  EXPECT_EQ(server.GetRow(3).runner, "alice");
  ASSERT_GT(saved.width, 0u);
  for (int row = 0; row < 5; ++row) {
    const RowChange c = Compare(saved, unused, row);
    EXPECT_EQ(c.timeLine, row == 3) << "row " << row << ": the time and the runner only in slot 3";
    if (row < 4) { EXPECT_EQ(c.right, row == 3) << "row " << row << ": the date column only in slot 3"; }
  }

  // X closes it; the menu's "Replay" opens the load browser, with the row.
  Keys browse;
  browse.Hold("X", 10, 8).Hold("Down", 60, 8).Hold("Z", 90, 8).Snapshot(60);
  const Picture loading = Until(Play(browse), [&](const Picture& p) { return Compare(p, unused, 3).timeLine; });
  ASSERT_GT(loading.width, 0u);
  EXPECT_TRUE(Compare(loading, unused, 3).timeLine) << "the load browser shows the row too";
  EXPECT_TRUE(Compare(loading, unused, 3).right);
  EXPECT_FALSE(Compare(loading, unused, 2).timeLine);

  // Z downloads slot 3 and plays it back: the HUD names its runner, and the
  // best, "-" before the run, is a time now.
  Keys watch;
  watch.Hold("Z", 10, 8).Snapshot(120);
  // "Best:" and its value on the speed bar's first line above the bar: the
  // bar at virtual (16, 720), the lines a glyph of 27 and a gap of 5 pixels
  // apart, the values 15 glyphs of 18 pixels right of the labels.
  const int bestY = Px(720) - 32, valueX = Px(16) + 15 * 18;
  const std::vector<int> was = before.TextColumns(valueX, valueX + 200, bestY, bestY + 27);
  const Picture replay = Until(Play(watch), [&](const Picture& p) {
    return p.TextColumns(valueX, valueX + 200, bestY, bestY + 27).size() > was.size() + 40;
  });
  ASSERT_TRUE(Requested(4)) << "no download";
  ASSERT_EQ(RequestsOf(server, 4), 1u) << "one download";
  ASSERT_GT(replay.width, 0u);
  const std::vector<int> now = replay.TextColumns(valueX, valueX + 200, bestY, bestY + 27);
  EXPECT_LT(was.size(), 20u) << "no best: \"-\"";
  EXPECT_GT(now.size(), was.size() + 40) << "a time: \"" << time / 60.0 << " (sec)\"";
  EXPECT_TRUE(game.Read("kelvolog.html").find("Caution:") == std::string::npos) << game.Read("kelvolog.html");
}

}  // namespace
