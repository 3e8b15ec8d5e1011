// The run game's ranking: server replies applied to the five rows (also
// hostile ones), and uploads, downloads and the ranking against the test
// game server through the login panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DrawGuard.h"
#include "core/EngineParameters.h"
#include "games/Player.h"
#include "games/RunGameController.h"
#include "online/PacketThreadParameters.h"
#include "online/UILogin.h"
#include "platform/input/KeyCodes.h"
#include "render/BitmapControler.h"
#include "tests/support/GameServer.h"
#include "tests/games/RunGameTestSupport.h"
#include "tests/support/RecordRenderer.h"
#include "ui/UISystemDialog.h"

namespace {

using Game = CRunGameController;
using namespace platform::input;

// One element of a hand-made reply: an int, a text or a blob.
struct E {
  enum Kind { kInt, kText, kBlob } kind;
  int32_t i = 0;
  std::string s;
  // The constructors are implicit so that a braced list such as {"OK", 0, 600} converts element by
  // element. A literal 0 becomes an int, because the exact match beats the conversion to a null
  // pointer.
  E(int32_t v) : kind(kInt), i(v) {}
  E(const char* v) : kind(kText), s(v) {}
  // Goes through the text constructor, then changes the kind. The bytes stay in a std::string with
  // their length, so zero bytes inside a blob survive.
  static E Blob(const std::string& bytes) {
    E e("");
    e.kind = kBlob;
    e.s = bytes;
    return e;
  }
};

// Builds the reply in list order, since the tests' elements are told apart by position and type.
// Clearing first lets a record be filled again without keeping old elements.
void Fill(CPacketThreadParameters& record, int32_t kind, const std::vector<E>& elements) {
  record.m_Kind = kind;
  record.m_Reply.Clear();
  for (const E& e : elements) {
    if (e.kind == E::kInt) {
      record.m_Reply.AddInt(e.i);
    } else if (e.kind == E::kText) {
      record.m_Reply.AddString(e.s.c_str());
    } else {
      auto blob = std::make_unique<CPacketElement>();
      // The size is passed along, so unlike the text branch, which ends at the first zero byte,
      // the whole string goes in.
      blob->SetBlob(reinterpret_cast<const uint8_t*>(e.s.data()), static_cast<uint32_t>(e.s.size()));
      record.m_Reply.AddElement(std::move(blob));
    }
  }
}

class RunRankingTest : public run_test::RunGameFixture {
 protected:
  // Makes the fixture's own dialog and panel the global ones, both closed, so that no test begins
  // with one of them open.
  void BeforeReset() override {
    g_pUISystemDialog = &dialog;
    dialog.Close();
    g_pUILogin = &login;
    login.Close();
  }
  // The order matters: a running request still uses the panel, so it is waited for first. The
  // globals are cleared last, after the base teardown, and before the members they point to are
  // destroyed.
  void TearDown() override {
    login.WaitForRequest();
    RunGameFixture::TearDown();
    g_pUILogin = nullptr;
    g_pUISystemDialog = nullptr;
  }
  CUIRunReplay& browser() { return game().m_ReplayBrowser; }
  // Hands the record straight to the reply handler, with no thread or server involved, so its
  // effects can be checked as soon as this returns.
  void Reply(int32_t kind, const std::vector<E>& elements) {
    CPacketThreadParameters record;
    Fill(record, kind, elements);
    Game::OnServerReply(&record);
  }
  std::string Runner(int slot) { return browser().m_Rows[slot].m_Runner; }
  int32_t Time(int slot) { return CUIRunReplay::RowTime(browser().m_Rows[slot]); }

  CUISystemDialog dialog;
  CUILogin login;
};

TEST_F(RunRankingTest, ALoginReplyOfFiveElementsSetsTheBestAndNoPersonalBest) {
  // The best is the fifth element, 640 here. No ranking rows follow it, so there is nothing to
  // take a personal best from and it reads 65535.
  Reply(CPacketThreadParameters::kLogin, {"OK", 7, "alice", "", 640});
  EXPECT_EQ(game().m_Best, 640u);
  EXPECT_EQ(game().m_PersonalBest, 65535u);
  // Fewer than five elements change nothing.
  Reply(CPacketThreadParameters::kLogin, {"OK", 7, "alice", ""});
  EXPECT_EQ(game().m_Best, 640u);
}

TEST_F(RunRankingTest, ABestThatIsNoRealTimeIsNoBestAndAnyRunBeatsIt) {
  const struct {
    // Times count sixtieths of a second: 600 shows as 10.0000 and 1 as 0.0167. Real times run from
    // 1 to 65534. The last one is 1092.2333 in exact arithmetic, so the expected final 4 also pins
    // the rounding of the gauge's own calculation.
    int32_t sent;
    uint32_t best;
    const char* shown;
  } cases[] = {
      {0, Game::kNoTime, "-"},      {-1, Game::kNoTime, "-"},   {65535, Game::kNoTime, "-"},
      {70000, Game::kNoTime, "-"},  {1, 1u, "0.0167 (sec)"},    {65534, 65534u, "1092.2334 (sec)"},
      {600, 600u, "10.0000 (sec)"},
  };
  // The cases share one game, so each reply must replace the best before it, even with a slower
  // one: 65534 follows 1 and still takes its place.
  for (const auto& c : cases) {
    Reply(CPacketThreadParameters::kLogin, {"OK", 7, "alice", "", c.sent});
    EXPECT_EQ(game().m_Best, c.best) << c.sent;
    EXPECT_EQ(CRunSpeedGauge::BestText(game().m_Best), c.shown) << c.sent;
  }
  EXPECT_EQ(CRunSpeedGauge::BestText(0), "-");
}

TEST_F(RunRankingTest, ARowIsUsedWhenItHasARunner) {
  // After the status, an upload reply holds groups of four: slot, time, note, runner. Here slot 0
  // gets 600 and "alice", slot 1 gets 700 and a note but no runner, and slot 2 gets time 0 and
  // "bob", which still counts as used.
  Reply(CPacketThreadParameters::kUpload, {"OK", 0, 600, "", "alice", 1, 700, "a note", "", 2, 0, "", "bob"});
  EXPECT_FALSE(browser().IsUnused(0)) << "a runner and no note: a used row with the date column";
  EXPECT_TRUE(browser().IsUnused(1)) << "a note without a runner";
  EXPECT_FALSE(browser().IsUnused(2));
  // Slots 3 and 4 were never filled; -1 and 5 lie outside the five rows and must be answered as
  // unused.
  for (int slot : {3, 4, -1, 5}) EXPECT_TRUE(browser().IsUnused(slot)) << slot;
}

TEST_F(RunRankingTest, TheBrowserIsDrawnOnlyWhileItIsOpen) {
  kelvo_test::RecordRenderer r;
  ASSERT_TRUE(r.Create());
  g_pBitmapControler = r.renderer.get();
  // Drawing must not depend on whether the test's window has the focus, so the query is replaced
  // and the previous one put back at the end.
  const ForegroundQuery previous = SetForegroundQuery([] { return true; });
  auto draws = [&] {
    r.device().ClearCalls();
    game().m_ReplayBrowser.Render2D();
    return r.device().Draws().size();
  };
  // After a finished run it waits 3 s before it opens: nothing then.
  browser().PrepareSave(600, 7);
  browser().Close();
  browser().Delay(180);
  EXPECT_EQ(draws(), 0u);
  // The loop is capped at the 180 updates of the delay, so a browser that never opens fails the
  // check below and does not hang the test.
  for (int i = 0; i < 180 && browser().m_State == OBJECT_DELAYED; ++i) browser().Update();
  ASSERT_EQ(browser().m_State, OBJECT_ALIVE);
  EXPECT_GT(draws(), 0u);
  browser().Close();
  EXPECT_EQ(draws(), 0u);
  SetForegroundQuery(previous);
  g_pBitmapControler = nullptr;
}

TEST_F(RunRankingTest, ThePersonalBestIsTheLoggedInUsersFastestRow) {
  login.m_UserName = "alice";
  // In a login reply the groups start after the best. Alice's rows are 700 and 650, so hers is
  // 650; the 600 is the overall best but belongs to bob.
  Reply(CPacketThreadParameters::kLogin,
        {"OK", 7, "alice", "", 600, 0, 700, "", "alice", 1, 650, "wind", "alice", 2, 600, "", "bob"});
  EXPECT_EQ(game().m_Best, 600u);
  EXPECT_EQ(game().m_PersonalBest, 650u);
  EXPECT_EQ(Runner(2), "bob");
  EXPECT_EQ(browser().m_Rows[1].m_Note, "wind");
  // Byte for byte: another case is another runner.
  login.m_UserName = "Alice";
  // This reply carries no groups, yet the personal best must go back to 65535 and not stay at the
  // 650 of the other spelling.
  Reply(CPacketThreadParameters::kLogin, {"OK", 8, "Alice", "", 600});
  EXPECT_EQ(game().m_PersonalBest, 65535u);
}

TEST_F(RunRankingTest, HostileGroupsAreSkippedAndTheGoodOnesApplied) {
  // Slot 4 is filled beforehand and named by none of the cases, so carol must still be there after
  // each of them.
  Reply(CPacketThreadParameters::kUpload, {"OK", 4, 900, "", "carol"});
  const struct {
    const char* what;
    std::vector<E> reply;
    std::vector<std::string> runners;  // slots 0..4 afterwards
  } cases[] = {
      {"slot as text", {"OK", "0", 100, "", "eve", 1, 200, "", "dan"}, {"", "dan", "", "", "carol"}},
      {"time as text", {"OK", 0, "100", "", "eve"}, {"", "dan", "", "", "carol"}},
      {"runner as int", {"OK", 0, 100, "", 42}, {"", "dan", "", "", "carol"}},
      {"slot past the end and before the start", {"OK", 5, 100, "", "eve", -1, 100, "", "eve"},
       {"", "dan", "", "", "carol"}},
      {"huge slot", {"OK", 0x7FFFFFFF, 100, "", "eve"}, {"", "dan", "", "", "carol"}},
      {"trailing incomplete group", {"OK", 3, 300, "", "fay", 0, 100, ""}, {"", "dan", "", "fay", "carol"}},
      {"an upload refreshes only its slots", {"OK", 0, 50, "", "gus"}, {"gus", "dan", "", "fay", "carol"}},
  };
  for (const auto& c : cases) {
    // Rows carry over from case to case. The first case skips eve's group but still reads the next
    // one four elements on, which puts dan in slot 1, where the later cases expect him.
    Reply(CPacketThreadParameters::kUpload, c.reply);
    std::vector<std::string> runners;
    for (int slot = 0; slot < 5; ++slot) runners.push_back(Runner(slot));
    EXPECT_EQ(runners, c.runners) << c.what;
  }
  EXPECT_EQ(Time(0), 50);
  EXPECT_EQ(Time(3), 300);
  EXPECT_EQ(Time(4), 900);
  // A login whose best is not an integer keeps the best it had.
  game().m_Best = 123;
  Reply(CPacketThreadParameters::kLogin, {"OK", 7, "alice", "", "fast"});
  EXPECT_EQ(game().m_Best, 123u);
}

TEST_F(RunRankingTest, ServerTextsAreKeptAsTheyCame) {
  // Format directives in a runner or note are text, nothing more.
  Reply(CPacketThreadParameters::kUpload, {"OK", 2, 600, "%s%n%x", "%n%n%s"});
  EXPECT_EQ(browser().m_Rows[2].m_Note, "%s%n%x");
  EXPECT_EQ(Runner(2), "%n%n%s");
  EXPECT_FALSE(browser().IsUnused(2));
  EXPECT_TRUE(browser().IsUnused(3));
}

TEST_F(RunRankingTest, ADownloadWithoutABlobChangesNothingAndABrokenReplayIsRefused) {
  Reply(CPacketThreadParameters::kDownload, {"OK", "not a blob"});
  EXPECT_EQ(game().m_Phase, Game::kIdle);
  EXPECT_FALSE(folder_.Exists("temp/_temporaryreplay.tmp"));

  // A blob that is no replay: written, then refused by the replay reader;
  // the run starts with no input and nothing is recorded.
  Reply(CPacketThreadParameters::kDownload, {"OK", E::Blob(std::string("\x78\x9c\xff\xff garbage", 12))});
  EXPECT_TRUE(folder_.Exists("temp/_temporaryreplay.tmp"));
  EXPECT_EQ(game().m_Phase, Game::kCountdown);
  EXPECT_EQ(game().m_ReplayMode, Game::kReplay);
  EXPECT_FALSE(game().m_Player.IsOpen());
  EXPECT_FALSE(game().m_Recorder.IsRecording());
}

TEST_F(RunRankingTest, LoadingAnEmptySlotDoesNothing) {
  browser().m_Mode = CUIRunReplay::kLoad;
  browser().Open();
  // Set after Open, so the test does not depend on where opening leaves the cursor.
  browser().m_Cursor = 2;
  browser().OnSelect();
  EXPECT_FALSE(login.IsRequestRunning());
  EXPECT_FALSE(browser().IsDead());
  // Cancelling brings the main menu back.
  browser().OnCancel();
  EXPECT_TRUE(browser().IsDead());
  EXPECT_FALSE(game().m_MainMenu.IsDead());
}

// With no game server configured, saving or loading says so at once and
// goes back to the main menu: no login panel that could never succeed. The
// dialog is on top, so its OK takes the next press.
TEST_F(RunRankingTest, WithoutAServerTheBrowserSaysSoAndGoesBackToTheMenu) {
  const EngineParameters saved = g_EngineParameters;
  g_EngineParameters.serverHostName.clear();
  // Slot 2 needs a runner, or the load pass would stop at the empty slot and never get as far as
  // the missing server.
  Reply(CPacketThreadParameters::kUpload, {"OK", 2, 600, "", "bob"});
  for (int32_t mode : {CUIRunReplay::kSave, CUIRunReplay::kLoad}) {
    SCOPED_TRACE(mode == CUIRunReplay::kSave ? "save" : "load");
    browser().m_Mode = mode;
    browser().Open();
    browser().m_Cursor = 2;
    browser().OnSelect();
    EXPECT_FALSE(login.IsRequestRunning());
    EXPECT_TRUE(login.IsDead());
    EXPECT_TRUE(browser().IsDead());
    EXPECT_FALSE(game().m_MainMenu.IsDead());
    EXPECT_FALSE(dialog.IsDead());
    EXPECT_EQ(dialog.m_EnglishText, "Server Unavailable.");
    ASSERT_FALSE(g_pInputController->m_ModalStack.empty());
    EXPECT_EQ(g_pInputController->m_ModalStack.back(), &dialog);
    // Dialog and menu are closed again so that the load pass starts from the same state as the
    // save pass.
    dialog.Close();
    game().m_MainMenu.Close();
  }
  g_EngineParameters = saved;
}

// ---------------------------------------------------------------------------
// Against the test game server

class RunServerTest : public RunRankingTest {
 protected:
  // The server starts first because its port goes into the parameters, and those are in place
  // before the base setup runs. The short timeouts keep a failed connection from stalling the
  // test.
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    server.AddUser("alice", "pw", 7);
    saved_ = g_EngineParameters;
    g_EngineParameters.serverHostName = "127.0.0.1";
    g_EngineParameters.serverPort = server.Port();
    g_EngineParameters.serverPath = "/rpc";
    RunRankingTest::SetUp();
    login.m_Session.m_ConnectTimeoutMs = 2000;
    login.m_Session.m_TotalTimeoutMs = 5000;
  }
  // The base teardown waits for a running request, so the parameters are restored only when none
  // is in flight.
  void TearDown() override {
    RunRankingTest::TearDown();
    g_EngineParameters = saved_;
  }
  // Press and release each get their own update, so the same key can be pressed twice in a row and
  // count twice.
  void Press(int key) {
    Keys({key});
    login.Update();
    Poll();
    Keys({});
    login.Update();
    Poll();
  }
  // Takes lower-case letters only, since c - 'a' is the index: 'p' gives 15. The table spells out
  // the key codes so that they need not be consecutive.
  void Type(const std::string& text) {
    static constexpr int kLetters[26] = {kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF, kKeyG, kKeyH, kKeyI,
                                         kKeyJ, kKeyK, kKeyL, kKeyM, kKeyN, kKeyO, kKeyP, kKeyQ, kKeyR,
                                         kKeyS, kKeyT, kKeyU, kKeyV, kKeyW, kKeyX, kKeyY, kKeyZ};
    for (char c : text) Press(kLetters[c - 'a']);
  }
  // Waits for the request, then polls once, so that its reply has been applied when the caller
  // checks the result.
  void Finish() {
    login.WaitForRequest();
    login.PollRequest();
  }
  // A run to the line with alternating steps, recorded.
  void RunToTheLine() {
    game().StartRun(Game::kPlay, nullptr);
    for (int i = 0; i < 3000 && game().m_Phase != Game::kFinished; ++i) {
      g_pPlayers[0]->Update();
      game().Update();
      CInputState state;
      // Each button is held for two ticks: i of 0 and 1 gives button 0, 2 and 3 give button 1, 4
      // and 5 button 0 again. The state is new on each tick, so the other button is up.
      state.m_Buttons[(i / 2) % 2] = 1;
      input.InjectState(0, &state);
      game().OnInput(&input);
    }
  }

  TestGameServer server;
  EngineParameters saved_;
};

TEST_F(RunServerTest, UploadDownloadAndTheRankingThroughTheLoginPanel) {
  // The login reply carries the ranking: empty at first.
  login.Open();
  Type("alice");
  Press(kKeyTab);
  Type("pw");
  Press(kKeyReturn);
  Finish();
  ASSERT_TRUE(login.IsLoggedIn());
  EXPECT_EQ(game().m_Best, Game::kNoTime) << "an empty ranking has no best";
  EXPECT_EQ(game().m_PersonalBest, 65535u);

  // A finished run is the best at once, and is uploaded into slot 3; the
  // reply refreshes the rows.
  RunToTheLine();
  ASSERT_EQ(game().m_Phase, Game::kFinished);
  const uint32_t time = game().m_RaceTime;
  EXPECT_EQ(game().m_Best, time);
  EXPECT_EQ(browser().m_Mode, CUIRunReplay::kSave);
  browser().m_Cursor = 3;
  browser().OnSelect();
  Finish();
  EXPECT_EQ(server.GetRow(3).time, static_cast<int32_t>(time));
  EXPECT_EQ(server.GetRow(3).runner, "alice");
  EXPECT_FALSE(server.GetRow(3).replay.empty());
  EXPECT_EQ(Time(3), static_cast<int32_t>(time));
  EXPECT_EQ(Runner(3), "alice");

  // The next login's ranking has the row and makes it the personal best.
  game().m_PersonalBest = Game::kNoTime;
  CPacketThreadParameters again;
  again.m_Kind = CPacketThreadParameters::kLogin;
  ASSERT_TRUE(login.StartRequest(again));
  Finish();
  EXPECT_EQ(game().m_Best, time);
  EXPECT_EQ(game().m_PersonalBest, time);

  // The slot's replay comes back and is played: the same race.
  game().OpenReplayBrowser();
  browser().m_Cursor = 3;
  browser().OnSelect();
  EXPECT_TRUE(browser().IsDead());
  // The runner's name is already set when the slot is chosen, before the download has been
  // finished.
  EXPECT_EQ(game().m_ReplayRunner, "alice");
  Finish();
  EXPECT_EQ(game().m_ReplayMode, Game::kReplay);
  ASSERT_TRUE(game().m_Player.IsOpen());
  for (int i = 0; i < 3000 && game().m_Phase != Game::kFinished; ++i) {
    g_pPlayers[0]->Update();
    game().Update();
    // The input is empty on purpose: the steps can only come from the recording, so an equal race
    // time shows that it was uploaded, downloaded and played back intact.
    CInputState nothing;
    input.InjectState(0, &nothing);
    game().OnInput(&input);
  }
  EXPECT_EQ(game().m_RaceTime, time);
}

}  // namespace
