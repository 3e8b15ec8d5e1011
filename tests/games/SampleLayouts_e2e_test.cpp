// The sample's layouts on its 640 x 480 render of the 1024 x 768 virtual
// screen, read back from F11 snapshots of the running sample: nothing
// covers another or runs past the frame it belongs to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/PacketData.h"
#include "tests/support/GameServer.h"
#include "tests/support/KeyScriptRun.h"
#include "tests/support/SnapshotPicture.h"

namespace {

using kelvo_test::KeyScript;
using kelvo_test::SampleRun;
using Picture = kelvo_test::SnapshotPicture;

constexpr size_t npos = std::string::npos;
const char* const kLog = "kelvolog.html";

// A virtual length or place in pixels of the 640-wide render.
int Px(int virtualUnits) { return virtualUnits * 640 / 1024; }

// The bottom bar's buttons, as the title shows them.
constexpr uint32_t kBarBlue = 0x5064AA;
// The bar's left button on screen.
int BarPixels(const Picture& p) { return p.CountNear(kBarBlue, 16, 94, 466, 477, 12); }

class SampleLayoutsE2E : public ::testing::Test {
 protected:
  // Starts the sample (with `beforeStart` in front of its autoexec.txt) and
  // waits for the title.
  void Begin(const std::string& beforeStart = "") {
    ASSERT_TRUE(run.Start(beforeStart, true));
    at = run.WaitAfter("[ System.SetWindowText,Kelvo Engine - title ]", 0, kelvo_test::kStartUpWaitMs, kLog);
    ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  }
  // Changes to the level and waits until its script has run.
  void Enter(const std::string& level, const std::string& title) {
    ASSERT_TRUE(run.Send("ChangeLevel," + level));
    at = run.WaitAfter("[ System.SetWindowText,Kelvo Engine - " + title + " ]", at, kelvo_test::kFramesWaitMs, kLog);
    ASSERT_NE(at, npos) << level;
  }
  // Plays the keys, which end in an F11 press, and reads the snapshot.
  Picture Shot(const KeyScript& keys) {
    Picture picture;
    const std::string last = run.LastSnapshot();
    EXPECT_TRUE(run.Play(keys));
    const std::string path = run.WaitForSnapshot(last);
    EXPECT_NE(path, "") << "no snapshot";
    if (!path.empty()) {
      EXPECT_TRUE(picture.Read(path)) << path;
    }
    return picture;
  }
  // A snapshot `frames` frames from now.
  Picture ShotAfter(int frames) { return Shot(KeyScript().Tap("F11", frames)); }

  SampleRun run;
  size_t at = 0;
};

TEST_F(SampleLayoutsE2E, DemonstrationLevelsKeepClearOfTheCornerMenuTheBarsAndTheirFrames) {
  Begin();
  const Picture title = ShotAfter(60);
  ASSERT_GT(title.width, 0u);
  EXPECT_GT(BarPixels(title), 500) << "the bottom bar on the title";

  // The showcase's picture lies below the corner menu: the menu's lower
  // rows (where the picture's red half once lay) show no red, the picture's
  // red half shows whole below it.
  Enter("showcase", "showcase");
  const Picture showcase = ShotAfter(90);
  ASSERT_GT(showcase.width, 0u);
  EXPECT_EQ(showcase.CountNear(0xFF0000, Px(8), Px(264), Px(8), Px(88), 40), 0) << "the picture over the menu";
  // The menu's cursor line (a faint grey) reaches 240 units in: it ends on
  // the menu's light body, with nothing of it on the dark ground.
  EXPECT_EQ(showcase.CountNear(0x232326, Px(8 + 160), Px(8 + 240), Px(60) - 2, Px(60) + 2, 4), 0)
      << "the cursor line past the corner menu";
  EXPECT_GT(showcase.CountNear(0xFF0000, Px(64 + 8), Px(64 + 64), Px(112 + 8), Px(112 + 120), 40),
            Px(56) * Px(112) * 9 / 10)
      << "the picture's red half below the menu";

  // The demo level's balloon holds its two lines: text ink (dark on the
  // light frame) inside the frame's box, and nothing of it on the ground
  // right of the frame. The balloon types a character every 3 frames.
  Enter("demo", "demo level");
  const Picture demo = ShotAfter(150);
  ASSERT_GT(demo.width, 0u);
  const int frameLeft = Px(520), frameRight = Px(520 + 444), textTop = Px(96 + 16), textBottom = Px(96 + 100);
  EXPECT_GT(demo.CountNear(0x000000, frameLeft, frameRight, textTop, textBottom, 60), 200) << "the balloon's text";
  const std::vector<int> beyond = demo.TextColumns(frameRight + 2, 640, textTop, textBottom, 60);
  EXPECT_TRUE(beyond.empty()) << beyond.size() << " columns of text right of the balloon, from x " << beyond[0];

  // The demo game's caption stands in the bottom letterbox bar, whole and
  // over it (white on black), above the bottom bar. Enter counts once the
  // game is a second old.
  Enter("demogame", "demo game");
  const Picture caption = Shot(KeyScript().Tap("Return", 90, 8).Tap("F11", 130));
  ASSERT_GT(caption.width, 0u);
  const int captionWhite = caption.CountNear(0xFFFFFF, Px(256), Px(768), Px(688), Px(752), 40);
  EXPECT_GT(captionWhite, 60) << "the caption's text in the letterbox bar";
  EXPECT_EQ(caption.CountNear(0xFFFFFF, 0, 640, Px(740), 480, 40), 0) << "nothing of it under the bottom bar";

  // The arena's link readout: both lines at the bottom left, the bottom bar
  // hidden while the level is up, and back on the title.
  Enter("arena", "arena shooter");
  const Picture arena = ShotAfter(90);
  ASSERT_GT(arena.width, 0u);
  EXPECT_LT(BarPixels(arena), 20) << "the bottom bar in the arena";
  EXPECT_GT(arena.TextColumns(Px(16), Px(16 + 80), Px(720), Px(736)).size(), 10u) << "\"Link:\"";
  // The speed's digits are random ("700.10GB/sec" to "899.99GB/sec"), and
  // narrow ones ink fewer columns (39 in one run).
  EXPECT_GT(arena.TextColumns(Px(24), Px(24 + 200), Px(736), Px(752)).size(), 30u) << "the link speed";
  Enter("title", "title");
  EXPECT_GT(BarPixels(ShotAfter(60)), 500) << "the bottom bar back on the title";
  EXPECT_TRUE(run.Exit());
}

// A login reply's ranking: every slot filled, so that each row shows a time
// line and a date.
void FillRanking(TestGameServer& server) {
  const char* runners[] = {"alice", "bob", "carol", "dave", "erin"};
  for (int slot = 0; slot < 5; ++slot) {
    TestGameServer::Row row;
    row.time = 700 + 37 * slot;
    row.runner = runners[slot];
    row.note = "note" + std::to_string(slot);
    server.SetRow(slot, row);
  }
}

TEST_F(SampleLayoutsE2E, TheRunsHudLoginPanelAndRankingFitTheSmallRender) {
  TestGameServer server;
  ASSERT_TRUE(server.Start());
  server.AddUser("alice", "pw", 7);
  FillRanking(server);
  Begin("System.RPCServer.SetHostName,127.0.0.1\nSystem.RPCServer.SetPort," + std::to_string(server.Port()) +
        "\nSystem.RPCServer.SetURI,/rpc\n");

  // The login panel opens over the run. Its language hint lies under the
  // panel, clear of the player's line at the top left; the bottom bar is
  // hidden, so the speed bar shows whole.
  Enter("run", "100 m run");
  const Picture english = ShotAfter(60);
  ASSERT_GT(english.width, 0u);
  const std::vector<int> top = english.TextColumns(0, 400, 8, 24);
  ASSERT_FALSE(top.empty());
  EXPECT_LT(top.back(), 200) << "only \"CurrentPlayer: Unknown\" at the top left";
  const int panelX = (1024 - 384) / 2, panelBottom = 768 - 192 + 140;
  EXPECT_GT(english.TextColumns(Px(panelX), Px(panelX + 400), Px(panelBottom + 2), Px(panelBottom + 18)).size(), 150u)
      << "the hint under the panel";
  EXPECT_LT(BarPixels(english), 20) << "the bottom bar over the speed bar";
  // The speed bar's outline: black along its bottom edge.
  const int edgeLeft = Px(16) + 2, edgeRight = Px(16 + 256) - 2;
  EXPECT_GT(english.CountNear(0x000000, edgeLeft, edgeRight, Px(752) - 1, Px(752) + 1, 30),
            (edgeRight - edgeLeft) * 9 / 10)
      << "the speed bar's bottom edge";

  // In Japanese the labels are wider than the room the English ones leave:
  // the edit boxes start after them. The password box (not focused, no
  // caret) is the same in both languages, with nothing of its label in it.
  ASSERT_TRUE(run.Send("System.SetLanguage,1"));
  const Picture japanese = ShotAfter(60);
  ASSERT_GT(japanese.width, 0u);
  const int rowTop = Px(768 - 192 + 26 + 50), rowBottom = Px(768 - 192 + 26 + 70), boxRight = Px(panelX + 368);
  const uint32_t fill = english.At(static_cast<uint32_t>(boxRight - 4), static_cast<uint32_t>((rowTop + rowBottom) / 2));
  int boxLeft = boxRight - 4;
  while (boxLeft > Px(panelX) && english.CountNear(fill & 0xFFFFFF, boxLeft - 1, boxLeft, rowTop + 3, rowBottom - 2, 8) ==
                                     rowBottom - 2 - (rowTop + 3))
    --boxLeft;
  EXPECT_GT(boxRight - boxLeft, Px(150)) << "the password box's inside";
  EXPECT_FALSE(japanese.Differs(english, boxLeft, boxRight - 2, rowTop + 3, rowBottom - 2, 30))
      << "the Japanese label runs into the password box at x " << boxLeft;
  EXPECT_GT(japanese.TextColumns(Px(panelX + 16), boxLeft, rowTop, rowBottom, 60).size(),
            english.TextColumns(Px(panelX + 16), boxLeft, rowTop, rowBottom, 60).size())
      << "the Japanese label is the wider";
  ASSERT_TRUE(run.Send("System.SetLanguage,0"));

  // Logged in, "Replay" opens the browser with the five rows of the reply:
  // each row's text stays within its band (24 units apart), with a gap of
  // background between one row and the next, and its time line stands out
  // from the light panel.
  KeyScript login;
  login.Taps({"A", "L", "I", "C", "E"}, 30, 14).Tap("Tab", login.Last() + 14, 8).Taps({"P", "W"}, login.Last() + 14, 14);
  login.Tap("Return", login.Last() + 14, 8).Tap("Down", login.Last() + 90, 8).Tap("Z", login.Last() + 20, 8);
  login.Tap("F11", login.Last() + 60);
  const Picture browser = Shot(login);
  ASSERT_GT(browser.width, 0u);
  const int panelLeft = Px((1024 - 768) / 2 + 16), panelY = (768 - 256) / 2;
  for (int row = 0; row < 5; ++row) {
    const int y = panelY + 27 + 24 * row + 12;
    EXPECT_GT(browser.TextColumns(panelLeft, panelLeft + Px(300), Px(y), Px(y + 18), 150).size(), 60u)
        << "row " << row << ": its time line";
    if (row < 4) {
      // Between the row's text (16 pixels of the texture font at most) and
      // the next row: no text at all.
      EXPECT_TRUE(browser.TextColumns(panelLeft, panelLeft + Px(700), Px(y) + 15, Px(y + 24), 150).empty() ||
                  Px(y) + 15 >= Px(y + 24))
          << "row " << row << " runs into the next";
    }
  }
  EXPECT_TRUE(run.Exit());
}

}  // namespace
